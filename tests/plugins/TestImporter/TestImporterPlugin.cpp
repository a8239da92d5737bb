#include "TestImporter.h"

#include "Trivet3D/main/Version.h"

// 0.9: a newer minor version than the engine's 0.6 is still admitted.
extern "C" void GetRequiredVersion( Trivet3D::Version * p_pVersion )
{
	*p_pVersion = Trivet3D::Version( 0, 9 );
}

extern "C" Trivet3D::Importer * CreateImporter( Trivet3D::SceneManager * p_pManager )
{
	return new TrivetTest::TestImporter( p_pManager );
}
