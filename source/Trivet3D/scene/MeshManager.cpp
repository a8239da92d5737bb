/*
 * Builds meshes by type, registers them by name and moves the whole registry to and from one file.
 * CreateMesh checks its vectors against a table before it picks a constructor, so the switch can
 * index them without further tests. Save and Load agree on a count followed by mesh records, and
 * Load passes the material registry to each mesh so that its submeshes can find their materials.
 * Creating, saving and loading hold the inherited mutex throughout, and new meshes are registered
 * through _addElement, which locks it again.
 */
#include "Trivet3D/scene/MeshManager.h"

#include "Trivet3D/scene/BinaryReader.h"
#include "Trivet3D/scene/BinaryWriter.h"
#include "Trivet3D/scene/Cone.h"
#include "Trivet3D/scene/Cube.h"
#include "Trivet3D/scene/Cylinder.h"
#include "Trivet3D/scene/Icosaedron.h"
#include "Trivet3D/scene/Plane.h"
#include "Trivet3D/scene/Projection.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/Sphere.h"
#include "Trivet3D/scene/Torus.h"

#include "Trivet3D/main/Logger.h"

#include "trivetutils/File.h"
#include "trivetutils/ScopedLock.h"

using namespace Trivet;
using namespace Trivet::Math;
using namespace Trivet::MultiThreading;
using namespace Trivet::Utils;

namespace Trivet3D
{
	namespace
	{
		//! Face counts and sizes each mesh type reads.
		struct Needs
		{
			// Both are minimums: CreateMesh accepts longer vectors and ignores the extra values.
			size_t m_uiFaces;
			size_t m_uiSizes;
		};

		// Indexed by the mesh type, so the rows must keep the order of the enum. A type added
		// without its row would get zeros here and let vectors that are too short through to the
		// switch.
		Needs const TypeNeeds[eNbMeshTypes] =
		{
			{ 0, 0 }, // custom
			{ 1, 2 }, // cone
			{ 1, 2 }, // cylinder
			{ 1, 1 }, // sphere
			{ 0, 3 }, // cube
			{ 2, 2 }, // torus
			{ 2, 2 }, // plane
			{ 1, 1 }, // icosaedron
			{ 1, 1 }, // projection
		};
	}

	MeshManager::MeshManager( SceneManager * p_pSceneManager )
		: Serialisable()
		, Manager< Mesh >()
		, m_pSceneManager( p_pSceneManager )
		, m_pMaterialManager( nullptr )
	{
	}

	MeshManager::~MeshManager()
	{
		Clear();
	}

	std::shared_ptr< Mesh > MeshManager::CreateMesh( String const & p_strName, std::vector< uint32_t > const & p_arrayFaces, std::vector< float > const & p_arraySizes, eMESH_TYPE p_eType )
	{
		ScopedLock l_lock( m_mutex );
		std::shared_ptr< Mesh > l_pReturn;

		// Both ends are tested because the enum is stored as an int and a cast can give it a value
		// outside the table indexed below.
		if ( int( p_eType ) < 0 || int( p_eType ) >= int( eNbMeshTypes ) )
		{
			Logger::LogMessage( "Can't create mesh " + p_strName + " - Undefined mesh type" );
			return l_pReturn;
		}

		Needs const & l_needs = TypeNeeds[p_eType];

		// A torus needs two face counts and two sizes, so with a single face count it is refused
		// here, before F[1] would be read past the end.
		if ( p_arrayFaces.size() < l_needs.m_uiFaces || p_arraySizes.size() < l_needs.m_uiSizes )
		{
			Logger::LogMessage( "Can't create mesh " + p_strName + " - " + ( String() << l_needs.m_uiFaces ) + " face counts and " + ( String() << l_needs.m_uiSizes ) + " sizes needed, " + ( String() << p_arrayFaces.size() ) + " and " + ( String() << p_arraySizes.size() ) + " given" );
			return l_pReturn;
		}

		std::vector< uint32_t > const & F = p_arrayFaces;
		std::vector< float > const & S = p_arraySizes;

		switch ( p_eType )
		{
		case eCustom:
			l_pReturn = std::make_shared< Mesh >( this, p_strName );
			break;
		case eCone:
			l_pReturn = std::make_shared< Cone >( this, S[0], S[1], F[0], p_strName );
			break;
		case eCylinder:
			l_pReturn = std::make_shared< Cylinder >( this, S[0], S[1], F[0], p_strName );
			break;
		case eSphere:
			l_pReturn = std::make_shared< Sphere >( this, S[0], F[0], p_strName );
			break;
		case eCube:
			l_pReturn = std::make_shared< Cube >( this, S[0], S[1], S[2], p_strName );
			break;
		case eTorus:
			l_pReturn = std::make_shared< Torus >( this, S[0], S[1], F[0], F[1], p_strName );
			break;
		case ePlane:
			// The face counts go in the opposite order from the torus: the second value of the
			// vector comes first.
			l_pReturn = std::make_shared< Plane >( this, S[0], S[1], F[1], F[0], p_strName );
			break;
		case eIcosaedron:
			l_pReturn = std::make_shared< Icosaedron >( this, S[0], F[0], p_strName );
			break;
		case eProjection:
		{
			// The outline is fixed, five points with a z of 0; the caller's vectors supply only
			// the last two numbers, S[0] and F[0].
			Projection::PatternPtr l_pPattern = std::make_shared< Projection::PatternType >();
			float const l_points[5][2] = { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 0, 2 }, { 2, 4 } };

			for ( float const * l_point : l_points )
			{
				l_pPattern->AddPoint( IdPoint< float, 3 >( l_point[0], l_point[1], 0.0, 0 ) );
			}

			l_pReturn = std::make_shared< Projection >( this, l_pPattern, Point< float, 3 >( 0.0f, 0.0f, 1.0f ), true, S[0], F[0], p_strName );
			break;
		}
		default:
			break;
		}

		// An empty pointer from the default branch may be passed, since _addElement tests for it.
		_addElement( l_pReturn );
		return l_pReturn;
	}

	MaterialManager * MeshManager::GetMaterialManager()const
	{
		// Resolved at every call, so a registry set later is picked up. Null when there is neither
		// a registry nor a scene manager, and loading then assigns no materials.
		return m_pMaterialManager ? m_pMaterialManager : m_pSceneManager ? m_pSceneManager->GetMaterialManager() : nullptr;
	}

	void MeshManager::Clear()
	{
		Manager< Mesh >::Clear();
	}

	bool MeshManager::Save( File & p_file )const
	{
		ScopedLock l_lock( m_mutex );
		bool l_bReturn = false;

		if ( p_file.GetPath().GetExtension() == "tmsh" )
		{
			l_bReturn = _save( p_file );
		}
		else
		{
			Path l_folder = p_file.GetPath().GetPath();
			String l_strName = p_file.GetPath().GetFileName() + ".tmsh";
			// Without a folder part the name is used alone instead of being joined to an empty
			// path.
			Path l_path = l_folder.empty() ? Path( l_strName ) : l_folder / l_strName;
			File l_file( l_path, File::eWrite | File::eBinary );
			l_bReturn = _save( l_file );
		}

		return l_bReturn;
	}

	bool MeshManager::Load( File & p_file )
	{
		ScopedLock l_lock( m_mutex );
		BinaryReader l_reader( p_file );
		uint32_t l_uiCount = 0;
		// A mesh record holds at least its name length, its type and its submesh count.
		bool l_bReturn = l_reader.Read( l_uiCount, "mesh count" )
			&& l_reader.CheckCount( l_uiCount, 3 * sizeof( uint32_t ), "mesh" );

		// A count that could not be read or was refused leaves l_bReturn false, so the loop is not
		// entered. Meshes registered before a failing record stay registered.
		for ( uint32_t i = 0; i < l_uiCount && l_bReturn; ++i )
		{
			// Read unbound, so that a taken name is read as it is; bound once it is complete.
			std::shared_ptr< Mesh > l_pMesh = std::make_shared< Mesh >( nullptr, String() );
			l_bReturn = l_pMesh->Load( l_reader, GetMaterialManager() );

			if ( l_bReturn )
			{
				// Bound before registration, so the mesh already knows its manager when it becomes
				// reachable through the registry.
				l_pMesh->m_pManager = this;

				if ( !_addElement( l_pMesh ) )
				{
					// Dropped: its manager must not be the registry of another mesh of that name.
					l_pMesh->m_pManager = nullptr;
				}
			}
		}

		if ( !l_bReturn )
		{
			Logger::LogError( String( "MeshManager :: Load - Can't read mesh file " ) + p_file.GetPath() + ": " + l_reader.GetError(), false );
		}

		return l_bReturn;
	}

	// CreateMesh and Load already hold m_mutex when they call this, so it has to be a mutex that
	// one thread can lock again. The result is false for an empty pointer or when AddElement
	// declines the mesh.
	bool MeshManager::_addElement( std::shared_ptr< Mesh > const & p_pMesh )
	{
		ScopedLock l_lock( m_mutex );
		return p_pMesh && AddElement( p_pMesh );
	}

	// Takes no lock itself: the caller must hold m_mutex, or the map could change between the
	// count written first and the records that follow it.
	bool MeshManager::_save( File & p_file )const
	{
		BinaryWriter l_writer( p_file );
		bool l_bReturn = l_writer.Write( uint32_t( m_mapElements.size() ) );

		for ( ElementPtrMap::const_iterator l_it = m_mapElements.begin(); l_it != m_mapElements.end() && l_bReturn; ++l_it )
		{
			l_bReturn = l_it->second->Save( l_writer );
		}

		// The flush stands first so that it runs even after a failed record; with the operands
		// swapped, the short-circuit would skip it.
		return l_writer.Flush() && l_bReturn;
	}
}
