/*
 * Sets up, resets and answers questions about the state that a scene-script parse shares with its
 * directives. The constructor and Release both go through Initialise, so the list of fields
 * cleared between parses is kept in one place. Initialise leaves the scene and the file null, and
 * the parser sets them afterwards. GetNode and GetScriptRelativePath read those two fields, so
 * their answers depend on being called between that point and Release.
 */
#include "Trivet3D/script/SceneFileContext.h"

#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Light.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/Submesh.h"

#include "trivetutils/File.h"

namespace Trivet3D
{
	using Trivet::String;
	using Trivet::Utils::File;
	using Trivet::Utils::Path;

	SceneFileContext::SceneFileContext( SceneManager * p_pSceneManager )
		: m_pMaterialManager( nullptr )
		, m_pSceneManager( p_pSceneManager )
		, m_pMeshManager( nullptr )
		, m_pImageManager( nullptr )
		, m_pShaderManager( nullptr )
		, m_uiKeptSubmeshes( 0 )
		, m_uiSmoothingGroup( 0 )
		, m_iPass( -1 )
		, m_pOverlay( nullptr )
		, m_iFace1( -1 )
		, m_iFace2( -1 )
		, m_eLightType( 0 )
		, m_eViewportType( -1 )
		, m_iFontHeight( 0 )
		, m_pFile( nullptr )
		, m_ullLine( 0 )
		, m_eSection( eSECTION_ROOT )
		, m_eOverlaySection( eSECTION_ROOT )
	{
		Initialise( std::shared_ptr< SceneNode >() );
	}

	SceneFileContext::~SceneFileContext()
	{
	}

	void SceneFileContext::Initialise( std::shared_ptr< SceneNode > p_pNode )
	{
		m_pParentNode = p_pNode;
		m_pMaterialManager = nullptr;
		m_pMeshManager = nullptr;
		m_pImageManager = nullptr;
		m_pShaderManager = nullptr;

		// Without a scene manager every manager pointer stays null, and directives have to test
		// for that. The shader manager is reached through the material manager, so it must be
		// looked up second.
		if ( m_pSceneManager )
		{
			m_pMaterialManager = m_pSceneManager->GetMaterialManager();
			m_pMeshManager = m_pSceneManager->GetMeshManager();
			m_pImageManager = m_pSceneManager->GetImageManager();
		}

		if ( m_pMaterialManager )
		{
			m_pShaderManager = m_pMaterialManager->GetShaderManager();
		}

		m_pScene.reset();
		m_pSceneNode.reset();
		m_pGeometry.reset();
		m_pMesh.reset();
		m_uiKeptSubmeshes = 0;
		m_pSubmesh.reset();
		m_pLight.reset();
		m_pMaterial.reset();
		m_pTextureUnit.reset();
		m_pGlslProgram.reset();
		m_pGlslObject.reset();
		m_pFrameVariable.reset();
		m_pCgProgram.reset();
		m_pCgObject.reset();
		m_pCgFrameVariable.reset();
		m_uiSmoothingGroup = 0;
		m_iPass = -1;
		m_iFace1 = -1;
		m_iFace2 = -1;
		// The overlay and the file are not owned, so the pointers are dropped and nothing is
		// deleted.
		m_pOverlay = nullptr;
		m_pFile = nullptr;
		m_ullLine = 0;
		m_strName.clear();
		m_strName2.clear();
		m_arrayCornerVectors.clear();
	}

	void SceneFileContext::Release()
	{
		uint64_t l_ullLine = m_ullLine;
		Initialise( std::shared_ptr< SceneNode >() );
		// The line count stays readable after the parse.
		m_ullLine = l_ullLine;
	}

	std::shared_ptr< SceneNode > SceneFileContext::GetNode( String const & p_strName )const
	{
		std::shared_ptr< SceneNode > l_pReturn;

		if ( m_pScene )
		{
			l_pReturn = m_pScene->GetNode( p_strName );
		}

		return l_pReturn;
	}

	Path SceneFileContext::GetScriptRelativePath( String const & p_strName )const
	{
		Path l_pathName( p_strName );
		Path l_pathReturn;

		// The empty test comes first because the next one reads the first character. A leading '/'
		// is what marks a name as absolute; "a.png" in a script from folder "data" becomes
		// "data/a.png".
		if ( !l_pathName.empty() && l_pathName[0] == '/' )
		{
			l_pathReturn = l_pathName;
		}
		else
		{
			Path l_pathFolder;

			if ( m_pFile )
			{
				l_pathFolder = m_pFile->GetFilePath();
			}

			if ( l_pathFolder.empty() )
			{
				l_pathFolder = Path( "." );
			}

			l_pathReturn = l_pathFolder / l_pathName;
		}

		return l_pathReturn;
	}

	char const * SceneFileContext::GetSectionName( uint32_t p_uiSection )
	{
		// Indexed by eSECTION, so the order must follow the enum: 8 gives "submesh". "program" and
		// "variable" appear three times, once for each shader language. A new section needs its
		// name at the same index, since a missing last entry would be a null pointer.
		static char const * const s_names[eSECTION_COUNT] =
		{
			"",
			"camera",
			"light",
			"scene_node",
			"object",
			"font",
			"text_overlay",
			"mesh",
			"submesh",
			"smoothing_group",
			"material",
			"pass",
			"texture_unit",
			"gl_shader_program",
			"program",
			"variable",
			"hl_shader_program",
			"program",
			"variable",
			"cg_shader_program",
			"program",
			"variable",
		};
		return p_uiSection < eSECTION_COUNT ? s_names[p_uiSection] : "";
	}
}
