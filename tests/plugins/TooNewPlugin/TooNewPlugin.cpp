// A back-end built for engine 1.0: the engine must refuse it before registering it.
#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/Version.h"

namespace Trivet3D
{
	class Root;
}

extern "C" void GetRequiredVersion( Trivet3D::Version * p_pVersion )
{
	*p_pVersion = Trivet3D::Version( 1, 0 );
}

extern "C" void RegisterPlugin( Trivet3D::Root * )
{
	Trivet3D::Logger::LogMessage( "TooNewPlugin :: RegisterPlugin" );
}
