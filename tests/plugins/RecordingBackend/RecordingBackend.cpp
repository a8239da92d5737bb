/*
 * Exports the C entry points through which a host reads the required version, registers the
 * recording driver, and reaches the same log that the driver and its objects write to.
 */
#include "RecordingBackend.h"
#include "RecordingDriver.h"

#include "Trivet3D/main/RendererServer.h"
#include "Trivet3D/main/Root.h"

extern "C" void GetRequiredVersion( Trivet3D::Version * p_pVersion )
{
	*p_pVersion = Trivet3D::Version( 0, 5 );
}

extern "C" void RegisterPlugin( Trivet3D::Root * p_pRoot )
{
	TrivetTest::BackendLog().Add( "RegisterPlugin" );
	p_pRoot->GetRendererServer().AddRenderer( TrivetTest::RecordingDriver::GetOwnType(), Trivet3D::RendererDriverPtr( new TrivetTest::RecordingDriver ) );
}

extern "C" TrivetTest::RecordingLog * RecordingBackendLog()
{
	return &TrivetTest::BackendLog();
}
