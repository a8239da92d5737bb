// A back-end whose "RegisterPlugin" registers no driver.
#include "Trivet3D/main/Version.h"

namespace Trivet3D
{
	class Root;
}

extern "C" void GetRequiredVersion( Trivet3D::Version * p_pVersion )
{
	*p_pVersion = Trivet3D::Version( 0, 5 );
}

extern "C" void RegisterPlugin( Trivet3D::Root * )
{
}
