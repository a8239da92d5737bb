#pragma once

#include "Trivet3D/scene/Mesh.h"

#include "trivetutils/Manager.h"
#include "trivetutils/Serialisable.h"
#include "trivetutils/String.h"

#include <memory>
#include <vector>

namespace Trivet3D
{
	class MaterialManager;
	class SceneManager;

	//! The registry of the meshes of one scene manager; it builds plain meshes and primitives by type and
	//! writes or reads all its meshes as one mesh file.
	class MeshManager
		: public Trivet::Utils::Serialisable
		, public Trivet::Templates::Manager< Mesh >
	{
	public:
		explicit MeshManager( SceneManager * p_pSceneManager );
		~MeshManager()override;

		//! Builds the mesh of that type from the face counts and sizes, and registers it.
		/*!
		When the name is taken the new mesh is returned but not registered. An unknown type, or vectors too
		short for the type, log a message and give an empty pointer.
		*/
		std::shared_ptr< Mesh > CreateMesh( Trivet::String const & p_strName, std::vector< uint32_t > const & p_arrayFaces, std::vector< float > const & p_arraySizes, eMESH_TYPE p_eType );
		void Clear();

		//! The mesh count then each mesh record, in name order. A file whose extension is not "tmsh" is left
		//! untouched: the meshes go to the file of the same folder and name with that extension.
		bool Save( Trivet::Utils::File & p_file )const override;
		//! Reads a registry file and registers every mesh read completely; a mesh whose name is taken is
		//! dropped. A truncated or corrupt file is logged, and its meshes from the failing one on are dropped.
		bool Load( Trivet::Utils::File & p_file ) override;

		SceneManager * GetSceneManager()const { return m_pSceneManager; }
		//! Where loaded submeshes find their materials by name: the one set here, else the scene manager's.
		//! Not owned.
		void SetMaterialManager( MaterialManager * p_pMaterials ) { m_pMaterialManager = p_pMaterials; }
		MaterialManager * GetMaterialManager()const;

	private:
		bool _addElement( std::shared_ptr< Mesh > const & p_pMesh );
		bool _save( Trivet::Utils::File & p_file )const;

	private:
		//! Not owned.
		SceneManager * m_pSceneManager;
		//! Not owned.
		MaterialManager * m_pMaterialManager;
	};
}
