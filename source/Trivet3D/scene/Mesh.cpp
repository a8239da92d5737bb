/*
 * Keeps a mesh as a list of shared submeshes and answers for the whole by looping over them:
 * counts, normals, buffers, and a bounding box and sphere built from theirs. The volumes are made
 * on the first non-const access, while const access falls back on a default box or sphere. A ready
 * flag is raised once the buffers are initialised and lowered when a subdivision starts. Saving
 * and loading walk the same record (name, type, count, submeshes) and must stay in step. The last
 * functions serve generated meshes, adding triangles and quads with an optional reversed winding.
 */
#include "Trivet3D/scene/Mesh.h"

#include "Trivet3D/scene/BinaryReader.h"
#include "Trivet3D/scene/BinaryWriter.h"
#include "Trivet3D/scene/Subdivider.h"
#include "Trivet3D/scene/Submesh.h"


#include "Trivet3D/scene/Face.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/material/MaterialManager.h"

#include "trivetutils/File.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Trivet;
using namespace Trivet::Math;
using namespace Trivet::Utils;

namespace Trivet3D
{
	// The header only declares this type, so code that creates, copies or destroys the volumes,
	// the destructor included, has to stay where this definition is visible. Box and sphere are
	// held together, so one null test covers both.
	struct Mesh::Volumes
	{
		CubeBox m_box;
		SphereBox m_sphere;
	};

	Mesh::Mesh( ManagerType * p_pManager, String const & p_strName )
		: Serialisable()
		, Resource< Mesh >( p_pManager, p_strName )
		, m_eMeshType( eCustom )
		, m_bModified( false )
		, m_pOk( std::make_shared< std::atomic< bool > >( false ) )
	{
	}

	// The volumes are copied but the submesh pointers are shared, so a change to a submesh through
	// one mesh shows in the other. The ready flag is a new atomic holding the current value: a
	// pending subdivision started from the source raises the source's flag, not this one.
	Mesh::Mesh( Mesh const & p_other )
		: Serialisable()
		, Resource< Mesh >( p_other )
		, MemoryTraced< Mesh >( p_other )
		, m_eMeshType( p_other.m_eMeshType )
		, m_bModified( p_other.m_bModified )
		, m_pVolumes( p_other.m_pVolumes ? std::make_unique< Volumes >( *p_other.m_pVolumes ) : nullptr )
		, m_submeshes( p_other.m_submeshes )
		, m_pOk( std::make_shared< std::atomic< bool > >( p_other.IsOk() ) )
	{
	}

	Mesh & Mesh::operator=( Mesh const & p_other )
	{
		if ( this != &p_other )
		{
			Resource< Mesh >::operator=( p_other );
			m_eMeshType = p_other.m_eMeshType;
			m_bModified = p_other.m_bModified;
			m_pVolumes = p_other.m_pVolumes ? std::make_unique< Volumes >( *p_other.m_pVolumes ) : nullptr;
			m_submeshes = p_other.m_submeshes;
			// Stores into the existing atomic instead of replacing the pointer, because a function
			// set by Subdivide may still hold a weak reference to it.
			m_pOk->store( p_other.IsOk() );
		}

		return *this;
	}

	Mesh::~Mesh()
	{
		m_submeshes.clear();
	}

	// Merely calling this overload allocates the volumes; read through a const Mesh to leave a
	// mesh without them.
	CubeBox & Mesh::GetCubeBox()
	{
		if ( !m_pVolumes )
		{
			m_pVolumes = std::make_unique< Volumes >();
		}

		return m_pVolumes->m_box;
	}

	CubeBox const & Mesh::GetCubeBox()const
	{
		// Returned by reference when there are no volumes, so it has to outlive the call; hence
		// the static.
		static CubeBox const s_box;
		return m_pVolumes ? m_pVolumes->m_box : s_box;
	}

	SphereBox & Mesh::GetSphere()
	{
		// Called for its side effect: it makes m_pVolumes, which the next line dereferences.
		GetCubeBox();
		return m_pVolumes->m_sphere;
	}

	SphereBox const & Mesh::GetSphere()const
	{
		static SphereBox const s_sphere;
		return m_pVolumes ? m_pVolumes->m_sphere : s_sphere;
	}

	Mesh::SubmeshPtr Mesh::CreateSubmesh( uint32_t p_uiNbGroups )
	{
		SubmeshPtr l_pReturn = std::make_shared< Submesh >( p_uiNbGroups );
		m_submeshes.push_back( l_pReturn );
		return l_pReturn;
	}

	Mesh::SubmeshPtr Mesh::GetSubmesh( uint32_t p_uiIndex )const
	{
		return p_uiIndex < m_submeshes.size() ? m_submeshes[p_uiIndex] : SubmeshPtr();
	}

	uint32_t Mesh::GetNbFaces()const
	{
		// Summed in 64 bits, then capped, so a large total does not wrap to a small one: two
		// submeshes of 3000000000 faces report 4294967295, not 1705032704.
		uint64_t l_uiReturn = 0;

		for ( SubmeshPtr const & l_pSubmesh : m_submeshes )
		{
			l_uiReturn += l_pSubmesh->GetNbFaces();
		}

		return uint32_t( std::min< uint64_t >( l_uiReturn, std::numeric_limits< uint32_t >::max() ) );
	}

	uint32_t Mesh::GetNbVertex()const
	{
		uint64_t l_uiReturn = 0;

		for ( SubmeshPtr const & l_pSubmesh : m_submeshes )
		{
			l_uiReturn += l_pSubmesh->GetNbPoints();
		}

		return uint32_t( std::min< uint64_t >( l_uiReturn, std::numeric_limits< uint32_t >::max() ) );
	}

	void Mesh::ComputeContainers()
	{
		// Without submeshes, volumes computed earlier stay as they are.
		if ( !m_submeshes.empty() )
		{
			for ( SubmeshPtr const & l_pSubmesh : m_submeshes )
			{
				l_pSubmesh->ComputeContainers();
			}

			// Read through const: a submesh without points keeps no box of its own.
			CubeBox const & l_first = static_cast< Submesh const & >( *m_submeshes[0] ).GetCubeBox();
			// The union starts from the first submesh's box and not from zeros, which would pull
			// the origin into it. With x ranges of 2 to 5 and 4 to 9, the second box lowers
			// nothing and raises the maximum, giving 2 to 9.
			Point< float, 3 > l_ptMin( l_first.GetMin() );
			Point< float, 3 > l_ptMax( l_first.GetMax() );

			for ( size_t i = 1; i < m_submeshes.size(); ++i )
			{
				CubeBox const & l_box = static_cast< Submesh const & >( *m_submeshes[i] ).GetCubeBox();

				for ( uint32_t j = 0; j < 3; ++j )
				{
					if ( l_box.GetMin()[j] < l_ptMin[j] )
					{
						l_ptMin[j] = l_box.GetMin()[j];
					}

					if ( l_box.GetMax()[j] > l_ptMax[j] )
					{
						l_ptMax[j] = l_box.GetMax()[j];
					}
				}
			}

			GetCubeBox() = CubeBox( l_ptMin, l_ptMax );
			// Has to follow the box assignment: the sphere is derived from the merged box, not
			// from the submeshes' spheres.
			GetSphere().FromCubeBox( GetCubeBox() );
		}
	}

	void Mesh::ComputeFlatNormals()
	{
		for ( SubmeshPtr const & l_pSubmesh : m_submeshes )
		{
			l_pSubmesh->ComputeFlatNormals();
		}
	}

	void Mesh::ComputeSmoothNormals()
	{
		for ( SubmeshPtr const & l_pSubmesh : m_submeshes )
		{
			l_pSubmesh->ComputeSmoothNormals();
		}
	}

	void Mesh::ComputeNormals( bool )
	{
		for ( SubmeshPtr const & l_pSubmesh : m_submeshes )
		{
			l_pSubmesh->ComputeNormals();
		}
	}

	void Mesh::SetNormals( eNORMALS_MODE p_eMode )
	{
		for ( SubmeshPtr const & l_pSubmesh : m_submeshes )
		{
			l_pSubmesh->SetNormals( p_eMode );
		}

		ComputeContainers();
	}

	void Mesh::InitialiseBuffers()
	{
		for ( SubmeshPtr const & l_pSubmesh : m_submeshes )
		{
			l_pSubmesh->InitialiseBuffers();
		}

		// Raised last, so that a first initialisation does not report the mesh ready while
		// submeshes remain.
		m_pOk->store( true );
	}

	bool Mesh::IsDividing()const
	{
		return std::any_of( m_submeshes.begin(), m_submeshes.end(), []( SubmeshPtr const & p_pSubmesh )
		{
			return p_pSubmesh->IsDividing();
		} );
	}

	bool Mesh::Subdivide( uint32_t p_uiIndex, std::shared_ptr< Subdivider > const & p_pDivider, bool p_bThreaded )
	{
		bool l_bReturn = p_uiIndex < m_submeshes.size();

		// The index test comes first because it guards the array access. Only the chosen submesh
		// is asked, so a run on another submesh does not refuse this one.
		if ( l_bReturn && m_submeshes[p_uiIndex]->IsDividing() )
		{
			Logger::LogError( String( "Mesh :: Subdivide - A threaded subdivision of this submesh runs" ), false );
			l_bReturn = false;
		}

		if ( l_bReturn )
		{
			m_pOk->store( false );
			// The cast picks the const overload, which allocates nothing. If the volumes were
			// never made, the centre is that of a default sphere, so ComputeContainers should have
			// run before.
			Point< float, 3 > l_ptCenter( static_cast< Mesh const & >( *this ).GetSphere().GetCenter() );

			if ( p_bThreaded && p_pDivider )
			{
				// Drawable again only once the render thread has rebuilt the buffers.
				std::weak_ptr< std::atomic< bool > > l_pOk = m_pOk;
				// Set before the subdivision starts, so that a run that ends quickly still finds
				// the function in place.
				p_pDivider->SetEventAppliedFunction( [l_pOk]()
				{
					// The lock gives nothing once the mesh and its flag are gone, and the call
					// then has no effect.
					if ( std::shared_ptr< std::atomic< bool > > l_pFlag = l_pOk.lock() )
					{
						l_pFlag->store( true );
					}
				} );
			}

			m_submeshes[p_uiIndex]->Subdivide( p_pDivider, &l_ptCenter, true, p_bThreaded );

			// Without a thread the work is over when the submesh returns, so the flag goes up here
			// instead of in the divider's function.
			if ( !p_bThreaded )
			{
				m_pOk->store( true );
			}
		}

		return l_bReturn;
	}

	void Mesh::GeneratePoints()
	{
	}

	void Mesh::Cleanup()
	{
		m_submeshes.clear();
	}

	// Each submesh goes through its own Clone, unlike in the copy constructor, which shares them.
	// The volumes are recomputed, not copied, and the ready flag starts at false whatever the
	// state of this mesh.
	std::shared_ptr< Mesh > Mesh::Clone( String const & p_strName )const
	{
		std::shared_ptr< Mesh > l_pReturn = std::make_shared< Mesh >( m_pManager, p_strName );
		l_pReturn->m_eMeshType = m_eMeshType;

		for ( SubmeshPtr const & l_pSubmesh : m_submeshes )
		{
			l_pReturn->m_submeshes.push_back( l_pSubmesh->Clone() );
		}

		l_pReturn->ComputeContainers();
		return l_pReturn;
	}

	bool Mesh::Save( File & p_file )const
	{
		BinaryWriter l_writer( p_file );
		// The writer lives only for this call, so its content is flushed before returning; a
		// failed record skips the flush and gives false.
		return Save( l_writer ) && l_writer.Flush();
	}

	bool Mesh::Save( BinaryWriter & p_writer )const
	{
		bool l_bReturn = p_writer.Write( GetName() )
			&& p_writer.Write( uint32_t( m_eMeshType ) )
			&& p_writer.Write( uint32_t( m_submeshes.size() ) );

		for ( size_t i = 0; i < m_submeshes.size() && l_bReturn; ++i )
		{
			l_bReturn = m_submeshes[i]->Save( p_writer );
		}

		return l_bReturn;
	}

	bool Mesh::Load( File & p_file )
	{
		BinaryReader l_reader( p_file );
		return Load( l_reader );
	}

	bool Mesh::Load( BinaryReader & p_reader, MaterialManager const * p_pMaterials )
	{
		String l_strName;
		bool l_bReturn = p_reader.Read( l_strName, "mesh name" );

		if ( l_bReturn )
		{
			// The name is consumed here because _loadContent starts at the type. MeshLoader relies
			// on the same split to read the name before it builds the mesh.
			SetName( l_strName );
			l_bReturn = _loadContent( p_reader, p_pMaterials );
		}

		return l_bReturn;
	}

	bool Mesh::_loadContent( BinaryReader & p_reader, MaterialManager const * p_pMaterials )
	{
		uint32_t l_uiType = 0;
		uint32_t l_uiCount = 0;
		bool l_bReturn = p_reader.Read( l_uiType, "mesh type" );

		// Tested before the value is cast to the enum: 8 is the last type accepted and 9, the
		// count itself, is refused.
		if ( l_bReturn && l_uiType >= uint32_t( eNbMeshTypes ) )
		{
			l_bReturn = p_reader.Fail( String( "mesh type " ) + ( String() << l_uiType ) + " is not a mesh type" );
		}

		// A submesh record holds at least its material name length, its point count and its group count.
		l_bReturn = l_bReturn
			&& p_reader.Read( l_uiCount, "submesh count" )
			&& p_reader.CheckCount( l_uiCount, 3 * sizeof( uint32_t ), "submesh" );

		if ( l_bReturn )
		{
			m_eMeshType = eMESH_TYPE( l_uiType );
			// The count fits in what the file holds.
			m_submeshes.reserve( m_submeshes.size() + l_uiCount );

			for ( uint32_t i = 0; i < l_uiCount && l_bReturn; ++i )
			{
				// Appended before it is read, with no groups of its own yet. After a failure the
				// list can therefore end with a partly read submesh, which is why the loaders drop
				// the whole mesh on false.
				SubmeshPtr l_pSubmesh = CreateSubmesh( 0 );
				l_bReturn = l_pSubmesh->Load( p_reader );

				if ( l_bReturn && p_pMaterials )
				{
					// A name the registry does not know is not an error: the submesh stays as its
					// record left it.
					if ( std::shared_ptr< Material > l_pMaterial = p_pMaterials->GetElementByName( l_pSubmesh->GetRecordedMaterialName() ) )
					{
						l_pSubmesh->SetMaterial( l_pMaterial );
					}
				}
			}
		}

		return l_bReturn;
	}

	// Reversing swaps the second and third corners and their texture coordinates together, so
	// every vertex keeps its own pair: b sits at corner 1 with p_uvB normally, and at corner 2,
	// still with p_uvB, when reversed.
	void Mesh::_addTriangle( Submesh & p_submesh, uint32_t p_a, uint32_t p_b, uint32_t p_c, uint32_t p_uiGroup, Point< float, 2 > const & p_uvA, Point< float, 2 > const & p_uvB, Point< float, 2 > const & p_uvC, bool p_bReversed )
	{
		std::shared_ptr< Face > l_pFace = p_bReversed
			? p_submesh.AddFace( p_a, p_c, p_b, p_uiGroup )
			: p_submesh.AddFace( p_a, p_b, p_c, p_uiGroup );

		if ( l_pFace )
		{
			l_pFace->SetVertexTexCoords( 0, p_uvA, false );
			l_pFace->SetVertexTexCoords( 1, p_bReversed ? p_uvC : p_uvB, false );
			l_pFace->SetVertexTexCoords( 2, p_bReversed ? p_uvB : p_uvC, false );
		}
	}

	// The reversed quad is cut along a-c into (a, b, c) and (a, c, d), which _addTriangle turns
	// into (a, c, b) and (a, d, c). With a minimum of (0, 0) and a maximum of (1, 1), a gets (0,
	// 0), b (1, 0), c (1, 1) and d (0, 1); the third component is not used on this path.
	void Mesh::_addQuad( Submesh & p_submesh, uint32_t p_a, uint32_t p_b, uint32_t p_c, uint32_t p_d, uint32_t p_uiGroup, Point< float, 3 > const & p_ptMin, Point< float, 3 > const & p_ptMax, bool p_bReversed )
	{
		if ( p_bReversed )
		{
			Point< float, 2 > const l_uvMin( p_ptMin[0], p_ptMin[1] );
			Point< float, 2 > const l_uvMax( p_ptMax[0], p_ptMax[1] );
			_addTriangle( p_submesh, p_a, p_b, p_c, p_uiGroup, l_uvMin, Point< float, 2 >( p_ptMax[0], p_ptMin[1] ), l_uvMax, true );
			_addTriangle( p_submesh, p_a, p_c, p_d, p_uiGroup, l_uvMin, l_uvMax, Point< float, 2 >( p_ptMin[0], p_ptMax[1] ), true );
		}
		else
		{
			p_submesh.AddQuadFace( p_a, p_b, p_c, p_d, p_uiGroup, p_ptMin, p_ptMax );
		}
	}

	// Negative sizes pass; infinities, NaN and both signs of zero do not.
	bool Mesh::_isUsableSize( float p_fSize )
	{
		return std::isfinite( p_fSize ) && p_fSize != 0.0f;
	}

	// The constant result lets a generator log and report failure in a single return statement.
	bool Mesh::_refuse( char const * p_szKind, String const & p_strReason )const
	{
		Logger::LogWarning( String( p_szKind ) + " - " + GetName() + " - Not generated: " + p_strReason );
		return false;
	}
}
