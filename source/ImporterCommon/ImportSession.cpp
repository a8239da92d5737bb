/*
 * Stages what a model loader has parsed, then turns it into engine objects in one go. Open finds
 * the target scene and reads the file; the loader fills the staged arrays through AddMaterial,
 * AddMesh and the like, and CheckFaces drops faces that point nowhere. Until Commit runs, these
 * methods leave the managers and the scene unchanged, so a parse given up halfway adds nothing to
 * them. In the member functions, plain names such as Mesh or Submesh are the staged types, while
 * Trivet3D::Mesh and its kin are the engine's.
 */
#include "ImporterCommon/ImportSession.h"
#include "ImporterCommon/ModelFiles.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/TextureUnit.h"
#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/Submesh.h"
#include "Trivet3D/scene/Viewport.h"

#include "trivetutils/ImageManager.h"

#include <algorithm>

using namespace Trivet;
using namespace Trivet::Math;

namespace Trivet3D
{
	namespace
	{
		//! The index of the first element of that name, or -1.
		template< typename T >
		int IndexOf( std::deque< T > const & p_arrayElements, String const & p_strName )
		{
			// A linear search, so with duplicate names the earliest staged element wins.
			for ( size_t i = 0; i < p_arrayElements.size(); ++i )
			{
				if ( p_arrayElements[i].m_strName == p_strName )
				{
					return int( i );
				}
			}

			return -1;
		}
	}

	ImportSession::ImportSession( SceneManager * p_pManager, char const * p_szLoader )
		: m_pManager( p_pManager )
		, m_strLoader( p_szLoader )
	{
	}

	Importer::ScenePtr ImportSession::FindScene()const
	{
		Importer::ScenePtr l_pReturn;

		// A null manager takes the same path as a missing scene: the error is logged and null is
		// returned.
		if ( m_pManager )
		{
			l_pReturn = m_pManager->GetElementByName( "MainScene" );
		}

		if ( !l_pReturn )
		{
			Logger::LogError( m_strLoader + " :: _import - No scene named MainScene to import into", false );
		}

		return l_pReturn;
	}

	bool ImportSession::Open( Utils::Path const & p_file, Importer::ScenePtr & p_pScene, std::vector< unsigned char > & p_arrayBytes )const
	{
		// The scene is looked up before the file is read, so no bytes are loaded without a target.
		// FindScene logs its own failure, which is why none is logged here. When the read fails,
		// p_pScene stays set although the result is false.
		p_pScene = FindScene();

		if ( !p_pScene )
		{
			return false;
		}

		String l_strError;

		if ( !ModelFiles::ReadAll( p_file, p_arrayBytes, l_strError ) )
		{
			LogFailure( p_file, l_strError );
			return false;
		}

		return true;
	}

	size_t ImportSession::AddMaterial( String const & p_strName )
	{
		m_arrayMaterials.emplace_back();
		m_arrayMaterials.back().m_strName = p_strName;
		// The index is what a staged submesh keeps in m_iMaterial. Elements are only appended, so
		// it stays valid, and growth at the end of a deque does not move the elements already
		// there.
		return m_arrayMaterials.size() - 1;
	}

	int ImportSession::FindMaterial( String const & p_strName )const
	{
		return IndexOf( m_arrayMaterials, p_strName );
	}

	bool ImportSession::IsRegisteredMaterial( String const & p_strName )const
	{
		// Asks the engine's manager, whereas FindMaterial sees only what this session has staged.
		// Without a manager the answer is false.
		return m_pManager && m_pManager->GetMaterialManager()->HasElement( p_strName );
	}

	size_t ImportSession::AddMesh( String const & p_strName )
	{
		m_arrayMeshes.emplace_back();
		m_arrayMeshes.back().m_strName = p_strName;
		// This index links a staged geometry to its mesh through m_uiMesh; Commit uses it without
		// a range check.
		return m_arrayMeshes.size() - 1;
	}

	int ImportSession::FindMesh( String const & p_strName )const
	{
		return IndexOf( m_arrayMeshes, p_strName );
	}

	bool ImportSession::IsRegisteredMesh( String const & p_strName )const
	{
		return m_pManager && m_pManager->GetMeshManager()->HasElement( p_strName );
	}

	// To be called once the points are complete and before Commit, which passes face indices on as
	// they are.
	void ImportSession::CheckFaces( Submesh & p_submesh, String const & p_strWhere )
	{
		// Three floats make a point, and an incomplete triple at the end does not count: 8 floats
		// give 2 points, so a face using index 2 is dropped. Commit's point loop stops at the same
		// place.
		uint64_t l_uiPoints = p_submesh.m_arrayPoints.size() / 3;
		size_t l_uiBefore = p_submesh.m_arrayFaces.size();
		// The faces that remain keep their order.
		p_submesh.m_arrayFaces.erase( std::remove_if( p_submesh.m_arrayFaces.begin(), p_submesh.m_arrayFaces.end(), [l_uiPoints]( Face const & p_face )
		{
			return p_face.m_auiIndex[0] >= l_uiPoints || p_face.m_auiIndex[1] >= l_uiPoints || p_face.m_auiIndex[2] >= l_uiPoints;
		} ), p_submesh.m_arrayFaces.end() );
		size_t l_uiDropped = l_uiBefore - p_submesh.m_arrayFaces.size();

		if ( l_uiDropped )
		{
			Logger::LogWarning( m_strLoader + " :: _import - " + p_strWhere + ": " + ( String() << uint64_t( l_uiDropped ) ) + " face(s) dropped, their points lie beyond the " + ( String() << l_uiPoints ) + " points" );
		}
	}

	// Needs a manager and a scene, which a successful Open guarantees. The order follows the
	// references: materials before the submeshes that use them, meshes and nodes before the
	// geometries that join them, and nodes before the cameras that look them up by name.
	void ImportSession::Commit( Importer::ScenePtr const & p_pScene, Importer::GeometryPtrStrMap & p_table )
	{
		std::vector< MaterialPtr > l_arrayMaterials;

		for ( Material const & l_material : m_arrayMaterials )
		{
			// One entry for each staged material, even when the result is null, so that
			// m_iMaterial can index this array directly.
			l_arrayMaterials.push_back( _commitMaterial( l_material ) );
		}

		MaterialManager * l_pMaterials = m_pManager->GetMaterialManager();
		MeshManager * l_pMeshes = m_pManager->GetMeshManager();
		std::vector< std::shared_ptr< Trivet3D::Mesh > > l_arrayMeshes;

		for ( Mesh const & l_staged : m_arrayMeshes )
		{
			// A mesh already registered under this name is extended: the staged submeshes are
			// added to those it has.
			std::shared_ptr< Trivet3D::Mesh > l_pMesh = l_pMeshes->GetElementByName( l_staged.m_strName );

			if ( !l_pMesh )
			{
				l_pMesh = l_pMeshes->CreateMesh( l_staged.m_strName, std::vector< uint32_t >(), std::vector< float >(), eCustom );
				Logger::LogMessage( "CreatePrimitive - Mesh %s created", l_staged.m_strName.c_str() );
			}

			l_arrayMeshes.push_back( l_pMesh );
			// Remembers the submeshes made in this pass, so that the buffers are generated for
			// them and not for older ones of a reused mesh.
			std::vector< Trivet3D::Mesh::SubmeshPtr > l_arrayNew;

			for ( Submesh const & l_stagedSub : l_staged.m_arraySubmeshes )
			{
				Trivet3D::Mesh::SubmeshPtr l_pSubmesh = l_pMesh->CreateSubmesh( 1 );
				l_arrayNew.push_back( l_pSubmesh );
				std::vector< float > const & l_points = l_stagedSub.m_arrayPoints;

				for ( size_t i = 0; i + 2 < l_points.size(); i += 3 )
				{
					l_pSubmesh->AddPoint( l_points[i], l_points[i + 1], l_points[i + 2] );
				}

				for ( Face const & l_face : l_stagedSub.m_arrayFaces )
				{
					// Texture coordinates are set only when AddFace returned a face. They lie in
					// pairs by corner, so corner 2 reads m_afUV[4] and m_afUV[5].
					if ( Trivet3D::Submesh::FacePtr l_pAdded = l_pSubmesh->AddFace( l_face.m_auiIndex[0], l_face.m_auiIndex[1], l_face.m_auiIndex[2], 0 ) )
					{
						if ( l_face.m_bUV )
						{
							for ( uint32_t l_uiCorner = 0; l_uiCorner < 3; ++l_uiCorner )
							{
								l_pAdded->SetVertexTexCoords( l_uiCorner, l_face.m_afUV[l_uiCorner * 2], l_face.m_afUV[l_uiCorner * 2 + 1], false );
							}
						}
					}
				}

				// A valid index to a staged material comes first; otherwise the name is looked up
				// among the registered materials. With neither, no material is set.
				if ( l_stagedSub.m_iMaterial >= 0 && size_t( l_stagedSub.m_iMaterial ) < l_arrayMaterials.size() )
				{
					l_pSubmesh->SetMaterial( l_arrayMaterials[size_t( l_stagedSub.m_iMaterial )] );
				}
				else if ( !l_stagedSub.m_strMaterial.empty() )
				{
					l_pSubmesh->SetMaterial( l_pMaterials->GetElementByName( l_stagedSub.m_strMaterial ) );
				}
			}

			// Waits until all submeshes have their points and faces, as it works on the mesh as a
			// whole.
			l_pMesh->ComputeContainers();

			for ( Trivet3D::Mesh::SubmeshPtr const & l_pSubmesh : l_arrayNew )
			{
				l_pSubmesh->GenerateBuffers();
			}

			l_pMesh->ComputeNormals( false );
		}

		for ( Node const & l_staged : m_arrayNodes )
		{
			// When no node is returned, its staged position, orientation and scale are passed over
			// and the import goes on.
			if ( Importer::SceneNodePtr l_pNode = p_pScene->CreateSceneNode( l_staged.m_strName ) )
			{
				l_pNode->SetPosition( l_staged.m_ptPosition );
				l_pNode->SetOrientation( l_staged.m_qOrientation );
				l_pNode->SetScale( l_staged.m_ptScale );
			}
		}

		for ( Geometry const & l_staged : m_arrayGeometries )
		{
			Importer::GeometryPtr l_pGeometry;
			// The caller's table is searched first, then the scene. A match keeps its own mesh and
			// node, and the staged ones are ignored. As each new geometry enters the table, a
			// second staged one of the same name finds the first.
			Importer::GeometryPtrStrMap::iterator l_it = p_table.find( l_staged.m_strName );

			if ( l_it != p_table.end() )
			{
				l_pGeometry = l_it->second;
			}
			else if ( ( l_pGeometry = p_pScene->GetGeometry( l_staged.m_strName ) ) )
			{
				p_table.insert( std::make_pair( l_staged.m_strName, l_pGeometry ) );
			}
			else
			{
				// A name already taken reuses that geometry: a second one would hang on the node unregistered.
				Importer::SceneNodePtr l_pNode = l_staged.m_strNode.empty() ? Importer::SceneNodePtr() : p_pScene->GetNode( l_staged.m_strNode );
				// An empty node name gives a null node, without a lookup in the scene.
				l_pGeometry.reset( new Trivet3D::Geometry( p_pScene.get(), l_arrayMeshes[l_staged.m_uiMesh], l_pNode, l_staged.m_strName ) );
				Logger::LogMessage( "PlyLoader::_import - Geometry %s created", l_staged.m_strName.c_str() );
				p_table.insert( std::make_pair( l_staged.m_strName, l_pGeometry ) );
			}
		}

		for ( Camera const & l_staged : m_arrayCameras )
		{
			Importer::SceneNodePtr l_pNode = p_pScene->GetNode( l_staged.m_strNode );

			// The camera starts with an 800 by 600 view; the staged near and far distances and the
			// field of view then go to its viewport.
			if ( CameraPtr l_pCamera = p_pScene->CreateCamera( l_staged.m_strName, 800, 600, l_pNode, Viewport::e3DView ) )
			{
				l_pCamera->GetViewport()->SetNearView( l_staged.m_fNear );
				l_pCamera->GetViewport()->SetFarView( l_staged.m_fFar );
				l_pCamera->GetViewport()->SetFOVY( l_staged.m_fFovY );
			}
		}
	}

	void ImportSession::LogFailure( String const & p_strFile, String const & p_strReason )const
	{
		Logger::LogError( m_strLoader + " :: _import - " + p_strFile + ": " + p_strReason, false );
	}

	void ImportSession::LogWarning( String const & p_strFile, String const & p_strReason )const
	{
		Logger::LogWarning( m_strLoader + " :: _import - " + p_strFile + ": " + p_strReason );
	}

	MaterialPtr ImportSession::_commitMaterial( Material const & p_staged )
	{
		MaterialManager * l_pMaterials = m_pManager->GetMaterialManager();
		// Asked before CreateMaterial, after which the name would be found in either case.
		bool l_bExisting = l_pMaterials->HasElement( p_staged.m_strName );
		MaterialPtr l_pReturn = l_pMaterials->CreateMaterial( p_staged.m_strName, 1 );

		// A material that was already registered keeps its settings: none of the staged values
		// reach it, and it is not queued for initialisation again.
		if ( l_bExisting || !l_pReturn )
		{
			return l_pReturn;
		}

		if ( PassPtr l_pPass = l_pReturn->GetPass( 0 ) )
		{
			// Each flag tells whether a value was staged. Where it is off, the setter is not
			// called and the pass keeps what it was created with. The double-face setting further
			// down has no such flag and is written every time.
			if ( p_staged.m_bAmbient )
			{
				l_pPass->SetAmbient( p_staged.m_afAmbient[0], p_staged.m_afAmbient[1], p_staged.m_afAmbient[2], p_staged.m_afAmbient[3] );
			}

			if ( p_staged.m_bDiffuse )
			{
				l_pPass->SetDiffuse( p_staged.m_afDiffuse[0], p_staged.m_afDiffuse[1], p_staged.m_afDiffuse[2], p_staged.m_afDiffuse[3] );
			}

			if ( p_staged.m_bSpecular )
			{
				l_pPass->SetSpecular( p_staged.m_afSpecular[0], p_staged.m_afSpecular[1], p_staged.m_afSpecular[2], p_staged.m_afSpecular[3] );
			}

			if ( p_staged.m_bEmissive )
			{
				l_pPass->SetEmissive( p_staged.m_afEmissive[0], p_staged.m_afEmissive[1], p_staged.m_afEmissive[2], p_staged.m_afEmissive[3] );
			}

			if ( p_staged.m_bShininess )
			{
				l_pPass->SetShininess( p_staged.m_fShininess );
			}

			if ( p_staged.m_bAlpha )
			{
				l_pPass->SetAlpha( p_staged.m_fAlpha );
			}

			l_pPass->SetDoubleFace( p_staged.m_bDoubleFace );

			if ( !p_staged.m_strTexture.empty() )
			{
				// The unit is added before the image is loaded, so a failed load has to take it
				// away again; the material then stays, untextured, with a warning.
				TextureUnitPtr l_pUnit = l_pPass->AddTextureUnit();
				// The path serves as the image's name too.
				std::shared_ptr< Resources::Image > l_pImage = m_pManager->GetImageManager()->LoadImage( p_staged.m_strTexture, Utils::Path( p_staged.m_strTexture ) );

				if ( l_pImage )
				{
					l_pUnit->SetTexture2D( l_pImage );

					if ( p_staged.m_bWhiteTexture )
					{
						l_pUnit->SetPrimaryColour( 1.0f, 1.0f, 1.0f, 1.0f );
					}
				}
				else
				{
					Logger::LogWarning( m_strLoader + " :: _import - The texture " + p_staged.m_strTexture + " could not be loaded" );
					l_pPass->DestroyTextureUnit( l_pUnit->GetIndex() );
				}
			}
		}

		// Reached by new materials only, after the pass has its values, and even when there was no
		// pass to fill.
		l_pMaterials->SetToInitialise( l_pReturn );
		return l_pReturn;
	}
}
