// The plug-in's entry points: they only build and register the driver.
#include "D3d9Backend/Dx9RendererDriver.h"

#include "Trivet3D/main/RendererServer.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/main/Version.h"

// C linkage keeps the names unmangled and default visibility exports them, so a host can look up
// both entry points by name.
#define D3D9_BACKEND_EXPORT extern "C" __attribute__( ( visibility( "default" ) ) )

// Writes version 0.5 through the pointer, which must not be null.
D3D9_BACKEND_EXPORT void GetRequiredVersion( Trivet3D::Version * p_pVersion )
{
	*p_pVersion = Trivet3D::Version( 0, 5 );
}

D3D9_BACKEND_EXPORT void RegisterPlugin( Trivet3D::Root * p_pRoot )
{
	p_pRoot->GetRendererServer().AddRenderer( Trivet3D::RendererDriver::eDirect3D9, Trivet3D::RendererDriverPtr( new Trivet3D::Dx9RendererDriver ) );
}
