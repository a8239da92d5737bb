// A plug-in with only its version entry point: every kind-specific entry point is missing.
#include "Trivet3D/main/Version.h"

extern "C" void GetRequiredVersion( Trivet3D::Version * p_pVersion )
{
	*p_pVersion = Trivet3D::Version( 0, 6 );
}
