#pragma once

#include "Trivet3D/scene/Scene.h"

#include "trivetutils/Manager.h"
#include "trivetutils/MemoryTraced.h"
#include "trivetutils/String.h"

#include <memory>

namespace Trivet
{
	namespace Resources
	{
		class FontManager;
		class ImageManager;
	}
}

namespace Trivet3D
{
	class MaterialManager;
	class MeshManager;

	//! The registry of the engine's scenes by name, and the owner of the mesh, material, image and font
	//! managers.
	/*!
	Every operation on the registry holds the manager's recursive lock, CreateScene and ClearScenes
	included, so the host and the script parser's thread may create scenes at the same time.
	*/
	class SceneManager
		: public Trivet::Templates::Manager< Scene >
		, public MemoryTraced< SceneManager >
	{
	public:
		//! Creates the mesh, material, image and font managers, in that order.
		SceneManager();
		//! Empties the registry, then deletes the mesh, material, image and font managers, in that order.
		~SceneManager();
		SceneManager( SceneManager const & ) = delete;
		SceneManager & operator=( SceneManager const & ) = delete;

		//! The registered scene of that name, else a new one, registered.
		ScenePtr CreateScene( Trivet::String const & p_strName );
		//! Scene::ClearScene on every registered scene, in name order; the scenes stay registered.
		void ClearScenes();

		MeshManager * GetMeshManager()const { return m_pMeshManager.get(); }
		MaterialManager * GetMaterialManager()const { return m_pMaterialManager.get(); }
		Trivet::Resources::ImageManager * GetImageManager()const { return m_pImageManager.get(); }
		Trivet::Resources::FontManager * GetFontManager()const { return m_pFontManager.get(); }

	private:
		std::unique_ptr< MeshManager > m_pMeshManager;
		std::unique_ptr< MaterialManager > m_pMaterialManager;
		std::unique_ptr< Trivet::Resources::ImageManager > m_pImageManager;
		std::unique_ptr< Trivet::Resources::FontManager > m_pFontManager;
	};
}
