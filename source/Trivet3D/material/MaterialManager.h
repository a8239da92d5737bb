#pragma once

#include "Trivet3D/material/Material.h"

#include "trivetutils/Manager.h"
#include "trivetutils/Serialisable.h"
#include "trivetutils/String.h"

#include <map>
#include <memory>
#include <vector>

namespace Trivet
{
	namespace Resources
	{
		class Image;
		class ImageManager;
	}
}

namespace Trivet3D
{
	class SceneManager;
	class ShaderManager;

	//! The registry of materials by name for one scene manager; it owns the shader manager and the default
	//! material, and moves the work that needs the rendering context onto the render thread.
	/*!
	Materials created or changed on the host's thread are queued (shared, once per name) and initialised by
	Update on the render thread; Clear empties the registry and the queue. The default material, one
	double-faced pass named "DefaultMaterial" and not registered, is created by Initialise and survives Clear;
	shutdown releases it (DeleteAll hands it to the next Update with the registered materials).
	Every operation but GetShaderManager, GetImageManager and Read holds the registry's lock.
	*/
	class MaterialManager
		: public Trivet::Utils::Serialisable
		, public Trivet::Utils::Textable
		, public Trivet::Templates::Manager< Material >
	{
	public:
		typedef std::map< Trivet::String, MaterialPtr > MaterialPtrStrMap;
		typedef std::vector< MaterialPtr > MaterialPtrArray;

	public:
		//! The image registry serves CreateImage and the texture units of loaded passes; it is not owned.
		explicit MaterialManager( SceneManager * p_pSceneManager, Trivet::Resources::ImageManager * p_pImageManager = nullptr );
		~MaterialManager()override;
		MaterialManager( MaterialManager const & ) = delete;
		MaterialManager & operator=( MaterialManager const & ) = delete;

		//! Creates the default material (replacing an earlier one) and initialises it on the calling thread.
		void Initialise();
		//! Empty before Initialise and after shutdown.
		MaterialPtr GetDefaultMaterial()const;
		ShaderManager * GetShaderManager()const { return m_pShaderManager.get(); }
		Trivet::Resources::ImageManager * GetImageManager()const { return m_pImageManager; }
		SceneManager * GetSceneManager()const { return m_pSceneManager; }

		//! A new registered material, queued for initialisation, or the registered one of that name (its use
		//! count raised, its passes unchanged).
		MaterialPtr CreateMaterial( Trivet::String const & p_strName, int p_iNbPasses );
		//! The image registered under the path, else the file loaded and registered; empty (logged) without
		//! an image registry or when the file cannot be loaded.
		std::shared_ptr< Trivet::Resources::Image > CreateImage( Trivet::String const & p_strPath );
		//! Queues the material under its name, unless a material of that name is queued already.
		void SetToInitialise( Material * p_pMaterial );
		void SetToInitialise( MaterialPtr const & p_pMaterial );
		//! On the render thread: initialises the queued materials in name order, then releases the deletion list.
		void Update();
		//! Moves every registered material, then the default material, to the deletion list (shutdown).
		void DeleteAll();
		//! Empties the registry and the initialisation queue; the default material stays.
		void Clear();
		//! The names of the registered materials, in name order.
		void GetMaterialNames( std::vector< Trivet::String > & p_arrayNames )const;
		//! Whether a material of that name waits for Update.
		bool IsQueued( Trivet::String const & p_strName )const;
		std::size_t GetQueuedCount()const;
		std::size_t GetDeletionCount()const;

		//! Every registered material in the text form, in name order, an empty line between two.
		bool Write( Trivet::Utils::File & p_file )const override;
		//! Runs the scene-script parser over the open file; see _parseFile.
		bool Read( Trivet::Utils::File & p_file )override;
		bool Save( Trivet::Utils::File & p_file )const override;
		//! Registers the stored materials (a name already registered keeps its material); they are neither
		//! logged nor queued.
		bool Load( Trivet::Utils::File & p_file )override;

	private:
		//! The one place where the scene-script parser reads a material file.
		bool _parseFile( Trivet::Utils::File & p_file );

	private:
		MaterialPtr m_pDefaultMaterial;
		MaterialPtrStrMap m_mapToInitialise;
		MaterialPtrArray m_arrayToDelete;
		//! Not owned.
		SceneManager * m_pSceneManager;
		//! Not owned.
		Trivet::Resources::ImageManager * m_pImageManager;
		std::unique_ptr< ShaderManager > m_pShaderManager;
	};
}
