/*
 * Takes the scene manager and reports each import successful, reading nothing.
 */
#include "TestImporter.h"

namespace TrivetTest
{
	TestImporter::TestImporter( Trivet3D::SceneManager * p_pManager )
		: Trivet3D::Importer( p_pManager )
	{
	}

	TestImporter::~TestImporter()
	{
	}

	bool TestImporter::_import()
	{
		return true;
	}
}
