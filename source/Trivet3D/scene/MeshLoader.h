#pragma once

#include "Trivet3D/scene/Mesh.h"

#include "trivetutils/ResourceLoader.h"
#include "trivetutils/String.h"

#include <memory>

namespace Trivet3D
{
	class MeshManager;

	//! Reads and writes the file of one mesh: a single mesh record.
	class MeshLoader : public Trivet::Resources::ResourceLoader< Mesh >
	{
	public:
		//! The mesh read from the file, bound to the manager's registry (none for a null manager) but not
		//! registered; empty, with the reason logged, when the file is truncated or corrupt. A file that
		//! cannot be opened throws.
		std::shared_ptr< Mesh > LoadFromFile( MeshManager * p_pManager, Trivet::String const & p_strPath );
		//! Writes the mesh into the folder, in a file named after the mesh with the extension tmsh. A name that
		//! would leave the folder (a separator or "..") is refused with an error logged. A file that cannot
		//! be created throws.
		bool SaveToFile( Trivet::String const & p_strFolder, std::shared_ptr< Mesh > p_pMesh );

		//! Whether the name can be a file name inside a folder.
		static bool IsSafeFileName( Trivet::String const & p_strName );
	};
}
