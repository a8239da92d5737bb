#pragma once

#include "Trivet3D/main/Importer.h"

namespace TrivetTest
{
	//! An importer that reads nothing and reports success.
	class TestImporter : public Trivet3D::Importer
	{
	public:
		explicit TestImporter( Trivet3D::SceneManager * p_pManager );
		~TestImporter()override;

	protected:
		bool _import()override;
	};
}
