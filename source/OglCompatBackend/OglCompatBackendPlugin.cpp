/*
 * Two unmangled C entry points, looked up by symbol name: one reports engine version 0.5 as the
 * required one, the other registers the OpenGL 2 driver under its renderer type.
 */
#include "OglCompatBackend/Gl2RendererDriver.h"

#include "Trivet3D/main/RendererServer.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/main/Version.h"

#define OGL_COMPAT_EXPORT __attribute__( ( visibility( "default" ) ) )

extern "C" OGL_COMPAT_EXPORT void GetRequiredVersion( Trivet3D::Version * p_pVersion )
{
	*p_pVersion = Trivet3D::Version( 0, 5 );
}

extern "C" OGL_COMPAT_EXPORT void RegisterPlugin( Trivet3D::Root * p_pRoot )
{
	p_pRoot->GetRendererServer().AddRenderer( Trivet3D::RendererDriver::eOpenGl2, Trivet3D::RendererDriverPtr( new Trivet3D::Gl2RendererDriver ) );
}
