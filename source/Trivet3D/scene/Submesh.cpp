/*
 * Keeps a mesh part as points and smoothing groups of faces, and turns them into the vertex and
 * index buffers its renderer draws. Faces are added or loaded first; GenerateBuffers then puts
 * their corners into the vertex buffer, and the corners view their values there from then on. Code
 * that replaces the buffers therefore gives the vertices blocks of their own first, cleans the
 * renderer up next and fetches its buffers last. Material, boxes and buffer references sit in a
 * Details object made on demand, so the accessors must cope with its absence.
 */
#include "Trivet3D/scene/Submesh.h"

#include "Trivet3D/scene/BinaryReader.h"
#include "Trivet3D/scene/BinaryWriter.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/FaceBlock.h"
#include "Trivet3D/scene/Vertex.h"
#include "Trivet3D/main/Logger.h"

#include "Trivet3D/render_system/BufferManager.h"
#include "Trivet3D/render_system/IndexBuffer.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/render_system/VertexBuffer.h"

#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/Pass.h"

#include "Trivet3D/scene/Subdivider.h"

#include "trivetutils/File.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>

using namespace Trivet;
using namespace Trivet::Math;
using namespace Trivet::Utils;

namespace Trivet3D
{
	char const * const Submesh::DefaultMaterialName = "DefaultMaterial";

	namespace
	{
		uint32_t const FloatsPerFace = 3 * Vertex::Size;
		//! Faces asked for ahead of the one being linked: a large submesh lies far beyond the caches.
		size_t const FacePrefetch = 8;

		void PrefetchFace( Face const * p_pFace )
		{
			unsigned char const * l_pBytes = reinterpret_cast< unsigned char const * >( p_pFace );

			// One request for each 64 bytes of the face. A prefetch is only a hint and does not
			// fault, so even a null entry would do no harm here.
			for ( size_t l_uiOffset = 0; l_uiOffset < sizeof( Face ); l_uiOffset += 64 )
			{
				__builtin_prefetch( l_pBytes + l_uiOffset );
			}
		}

		//! Gives the face's linked vertices blocks of their own.
		void UnlinkFace( Face & p_face )
		{
			for ( uint32_t k = 0; k < 3; ++k )
			{
				Vertex & l_vertex = p_face.GetVertex( k );

				// A vertex with a block of its own views no shared storage, so it is skipped.
				if ( !l_vertex.OwnsBlock() )
				{
					l_vertex.UnlinkCoords();
				}
			}
		}

		//! Unlinks the vertices of the faces; with p_bHeldOnly, only those of faces held outside the list.
		/*!
		Faces made together share one owner: a run of faces of one owner is held elsewhere when the owner
		is held more often than the run holds it (an owner split into several runs is unlinked, which is
		always safe).
		*/
		void UnlinkFaces( SmoothingGroup::FacePtrArray const & p_faces, bool p_bHeldOnly )
		{
			for ( size_t l_uiFirst = 0; l_uiFirst < p_faces.size(); )
			{
				Submesh::FacePtr const & l_pFirst = p_faces[l_uiFirst];
				size_t l_uiEnd = l_uiFirst + 1;

				// When neither pointer orders before the other, both have the same owner, even if
				// they point to different faces. Only neighbours in the list are compared.
				while ( l_uiEnd < p_faces.size() && !l_pFirst.owner_before( p_faces[l_uiEnd] ) && !p_faces[l_uiEnd].owner_before( l_pFirst ) )
				{
					++l_uiEnd;
				}

				// For example, a run of 4 faces whose owner counts 5 references is held once
				// elsewhere, and is unlinked. With a count of 4 the list is the only holder, and
				// the copies would be wasted. Without p_bHeldOnly the count is not looked at.
				if ( !p_bHeldOnly || ( l_pFirst && size_t( l_pFirst.use_count() ) > l_uiEnd - l_uiFirst ) )
				{
					for ( size_t i = l_uiFirst; i < l_uiEnd; ++i )
					{
						if ( p_faces[i] )
						{
							UnlinkFace( *p_faces[i] );
						}
					}
				}

				l_uiFirst = l_uiEnd;
			}
		}

		//! A block whose store the vertex buffer may replace, and its faces whose corners forgot the store.
		struct StoreRun
		{
			std::shared_ptr< FaceBlock > m_pBlock;
			uint32_t m_uiForgotten;
		};

		//! A face made alone, its corners beside it.
		struct LoneFace
		{
			LoneFace( IdPoint< float, 3 > const & p_a, IdPoint< float, 3 > const & p_b, IdPoint< float, 3 > const & p_c )
				: m_face( p_a, p_b, p_c, m_corners )
			{
			}

			// Declared before the face, so the floats are there when the face's constructor
			// receives them, and they outlast the face on destruction.
			float m_corners[3 * Vertex::Size];
			Face m_face;
		};

		//! Indices written into an index buffer at once: a multiple of 6, the indices of a line triangle.
		uint32_t const IndexChunk = 6 * 512;

		//! 0 to p_uiCount - 1 appended, a chunk at a time.
		void AddSequence( IndexBuffer & p_buffer, uint32_t p_uiCount )
		{
			// The array on the stack bounds the memory used whatever the count: 5000 indices go
			// out as one chunk of 3072 and one of 1928. A count of 0 adds nothing.
			unsigned int l_indices[IndexChunk];

			for ( uint32_t i = 0; i < p_uiCount; )
			{
				uint32_t l_uiChunk = std::min( IndexChunk, p_uiCount - i );

				for ( uint32_t j = 0; j < l_uiChunk; ++j )
				{
					l_indices[j] = i + j;
				}

				p_buffer.AddArray( l_indices, l_uiChunk );
				i += l_uiChunk;
			}
		}
	}

	// Created by _details() on the first write that needs it. Copying it copies the pointers, so
	// two submeshes can refer to the same buffers.
	struct Submesh::Details
	{
		std::weak_ptr< Material > m_material;
		//! Empty unless the name is neither the default one nor the empty text.
		String m_strMaterialName;
		CubeBox m_box;
		SphereBox m_sphere;
		std::shared_ptr< VertexBuffer > m_vertex;
		IndexBufferArray m_indices;
	};

	Submesh::Submesh( uint32_t p_uiNbGroups )
		: Serialisable()
		, Textable()
		, Renderable< Submesh, SubmeshRenderer >( this )
		, m_eNormalsMode( eFlat )
		, m_bDividing( false )
		, m_eName( eNAME::eDefault )
		, m_uiFaceBlocksPruneAt( 0 )
	{
		// Takes the buffers of the renderer if there is one; without a renderer no Details object
		// is made.
		_fetchBuffers();

		for ( uint32_t i = 0; i < p_uiNbGroups; ++i )
		{
			AddSmoothingGroup();
		}
	}

	// The copy shares the group and point objects with the other submesh, while the lists holding
	// them and the Details object are its own. It never starts as dividing, since a running
	// division hands its result to the other submesh only.
	Submesh::Submesh( Submesh const & p_other )
		: Serialisable()
		, Textable()
		, Renderable< Submesh, SubmeshRenderer >( this, p_other )
		, MemoryTraced< Submesh >( p_other )
		, std::enable_shared_from_this< Submesh >()
		, m_smoothGroups( p_other.m_smoothGroups )
		, m_points( p_other.m_points )
		, m_pDetails( p_other.m_pDetails ? std::make_unique< Details >( *p_other.m_pDetails ) : nullptr )
		, m_eNormalsMode( p_other.m_eNormalsMode )
		, m_bDividing( false )
		, m_eName( p_other.m_eName )
		, m_arrayFaceBlocks( p_other.m_arrayFaceBlocks )
		, m_uiFaceBlocksPruneAt( p_other.m_uiFaceBlocksPruneAt )
	{
	}

	Submesh & Submesh::operator=( Submesh const & p_other )
	{
		if ( this != &p_other )
		{
			// A renderer held by this submesh alone may go with the assignment, and its buffers
			// with it, so the corners take their values out first. A renderer that others hold
			// stays, and the corners can keep viewing its buffer. This must precede the base
			// assignment and the change of groups, while the old faces are still reachable.
			if ( m_pRenderer != p_other.m_pRenderer && ( !m_pRenderer || m_pRenderer.use_count() == 1 ) )
			{
				_unlinkVertices();
			}

			Renderable< Submesh, SubmeshRenderer >::operator=( p_other );
			m_smoothGroups = p_other.m_smoothGroups;
			m_points = p_other.m_points;

			// Either branch leaves m_pDetails matching the other's name state, so eOwn is not
			// copied without the text it refers to.
			if ( p_other.m_pDetails )
			{
				_details() = *p_other.m_pDetails;
			}
			else
			{
				m_pDetails.reset();
			}

			m_eNormalsMode = p_other.m_eNormalsMode;
			m_eName = p_other.m_eName;
			m_arrayFaceBlocks = p_other.m_arrayFaceBlocks;
			m_uiFaceBlocksPruneAt = p_other.m_uiFaceBlocksPruneAt;
		}

		return *this;
	}

	Submesh::~Submesh()
	{
		// Faces that outlive their last group would view a buffer that is about to go.
		for ( SmoothingGroupPtr const & l_pGroup : m_smoothGroups )
		{
			if ( l_pGroup.use_count() == 1 )
			{
				// The group dies with this submesh, so only faces that someone else holds need
				// blocks of their own.
				UnlinkFaces( l_pGroup->GetFaces(), true );
			}
		}

		Cleanup();
	}

	// The material is held weakly: the caller must keep it alive. A null material clears the
	// reference but leaves the recorded name, and creates no Details object just to store nothing.
	void Submesh::SetMaterial( std::shared_ptr< Material > const & p_pMaterial )
	{
		if ( p_pMaterial || m_pDetails )
		{
			_details().m_material = p_pMaterial;
		}

		if ( p_pMaterial )
		{
			_setMaterialName( p_pMaterial->GetName() );
		}
	}

	std::shared_ptr< Material > Submesh::GetMaterial()const
	{
		return m_pDetails ? m_pDetails->m_material.lock() : std::shared_ptr< Material >();
	}

	// Empty as soon as the material has gone, while GetRecordedMaterialName still gives the name
	// last recorded, which is the one Save writes.
	String Submesh::GetMaterialName()const
	{
		return !m_pDetails || m_pDetails->m_material.expired() ? String() : GetRecordedMaterialName();
	}

	String const & Submesh::GetRecordedMaterialName()const
	{
		static String const s_strDefault( DefaultMaterialName );
		static String const s_strEmpty;

		// The eOwn state implies that m_pDetails exists, because _setMaterialName stores the text
		// before it sets the state. The other two names need no storage in the submesh.
		switch ( m_eName )
		{
		case eNAME::eOwn:
			return m_pDetails->m_strMaterialName;

		case eNAME::eEmpty:
			return s_strEmpty;

		default:
			return s_strDefault;
		}
	}

	// The new point's index is the count before the call, so it equals the point's place in the
	// list. GetPoint and AddFace use that place.
	Submesh::IdPointPtr Submesh::AddPoint( float p_x, float p_y, float p_z )
	{
		IdPointPtr l_pReturn = std::make_shared< IdPoint< float, 3 > >( p_x, p_y, p_z, uint32_t( m_points.size() ) );
		m_points.push_back( l_pReturn );
		return l_pReturn;
	}

	Submesh::IdPointPtr Submesh::AddPoint( Point< float, 3 > const & p_ptPoint )
	{
		return AddPoint( p_ptPoint[0], p_ptPoint[1], p_ptPoint[2] );
	}

	Submesh::IdPointPtr Submesh::AddPoint( float const * p_pCoords )
	{
		return AddPoint( p_pCoords[0], p_pCoords[1], p_pCoords[2] );
	}

	Submesh::IdPointPtr Submesh::GetPoint( uint32_t p_uiIndex )const
	{
		return p_uiIndex < m_points.size() ? m_points[p_uiIndex] : IdPointPtr();
	}

	void Submesh::SetPoints( IdPointPtrArray const & p_points )
	{
		m_points = p_points;
	}

	int Submesh::IsInMyPoints( Point< float, 3 > const & p_ptPoint )const
	{
		// A linear search, stopped where the position would no longer fit the int result. The
		// first match wins when several points coincide.
		for ( size_t i = 0; i < m_points.size() && i <= size_t( std::numeric_limits< int >::max() ); ++i )
		{
			if ( *m_points[i] == p_ptPoint )
			{
				return int( i );
			}
		}

		return -1;
	}

	Submesh::SmoothingGroupPtr Submesh::AddSmoothingGroup()
	{
		// Groups are numbered from 1 while the list is indexed from 0: the first group gets number
		// 1 and is reached as GetSmoothGroup( 0 ).
		SmoothingGroupPtr l_pReturn = std::make_shared< SmoothingGroup >( this, uint32_t( m_smoothGroups.size() + 1 ) );
		m_smoothGroups.push_back( l_pReturn );
		return l_pReturn;
	}

	void Submesh::AddSmoothGroup( SmoothingGroupPtr const & p_pGroup )
	{
		// An empty pointer is ignored because the loops over the groups dereference each entry
		// without a check. An added group keeps the number it has.
		if ( p_pGroup )
		{
			m_smoothGroups.push_back( p_pGroup );
		}
	}

	Submesh::SmoothingGroupPtr Submesh::GetSmoothGroup( uint32_t p_uiIndex )const
	{
		return p_uiIndex < m_smoothGroups.size() ? m_smoothGroups[p_uiIndex] : SmoothingGroupPtr();
	}

	// Replaces the list as it is, with no check of the entries: the caller must pass no empty
	// pointer. The buffers stay unchanged until GenerateBuffers is called.
	void Submesh::SetSmoothGroups( SmoothingGroupPtrArray const & p_groups )
	{
		m_smoothGroups = p_groups;
	}

	Submesh::FacePtr Submesh::AddFace( uint32_t p_a, uint32_t p_b, uint32_t p_c, uint32_t p_uiGroupIndex )
	{
		FacePtr l_pReturn;

		if ( p_uiGroupIndex < m_smoothGroups.size() )
		{
			l_pReturn = AddFace( p_a, p_b, p_c, *m_smoothGroups[p_uiGroupIndex] );
		}

		return l_pReturn;
	}

	Submesh::FacePtr Submesh::AddFace( uint32_t p_a, uint32_t p_b, uint32_t p_c, SmoothingGroup & p_group )
	{
		FacePtr l_pReturn;
		size_t const l_uiCount = m_points.size();

		// One index out of range is enough to add nothing and return an empty pointer; _addFace
		// relies on this check.
		if ( p_a < l_uiCount && p_b < l_uiCount && p_c < l_uiCount )
		{
			l_pReturn = _addFace( p_a, p_b, p_c, p_group );
		}

		return l_pReturn;
	}

	bool Submesh::AddQuadFace( uint32_t p_a, uint32_t p_b, uint32_t p_c, uint32_t p_d, uint32_t p_uiGroupIndex, Point< float, 3 > const & p_ptMin, Point< float, 3 > const & p_ptMax )
	{
		size_t const l_uiCount = m_points.size();
		// All four points and the group are checked before anything is added, so a failed call
		// never leaves half a quad.
		bool l_bReturn = p_a < l_uiCount && p_b < l_uiCount && p_c < l_uiCount && p_d < l_uiCount && p_uiGroupIndex < m_smoothGroups.size();

		if ( l_bReturn )
		{
			SmoothingGroup & l_group = *m_smoothGroups[p_uiGroupIndex];
			// The quad is cut along a-c into (a, b, c) and (a, c, d). With a minimum of (0, 0) and
			// a maximum of (1, 1), a gets (0, 0), b (1, 0), c (1, 1) and d (0, 1), the same in
			// both halves, so the texture runs on across the cut.
			FacePtr l_pFace = _addFace( p_a, p_b, p_c, l_group );
			l_pFace->SetVertexTexCoords( 0, p_ptMin[0], p_ptMin[1], false );
			l_pFace->SetVertexTexCoords( 1, p_ptMax[0], p_ptMin[1], false );
			l_pFace->SetVertexTexCoords( 2, p_ptMax[0], p_ptMax[1], false );
			l_pFace = _addFace( p_a, p_c, p_d, l_group );
			l_pFace->SetVertexTexCoords( 0, p_ptMin[0], p_ptMin[1], false );
			l_pFace->SetVertexTexCoords( 1, p_ptMax[0], p_ptMax[1], false );
			l_pFace->SetVertexTexCoords( 2, p_ptMin[0], p_ptMax[1], false );
		}

		return l_bReturn;
	}

	uint32_t Submesh::GetNbFaces()const
	{
		// Summed in 64 bits and capped at the largest 32-bit value instead of wrapping to a small
		// count that would pass for a valid buffer size.
		uint64_t l_uiReturn = 0;

		for ( SmoothingGroupPtr const & l_pGroup : m_smoothGroups )
		{
			l_uiReturn += l_pGroup->GetNbFaces();
		}

		return uint32_t( std::min< uint64_t >( l_uiReturn, std::numeric_limits< uint32_t >::max() ) );
	}

	// Reads the points as the outline of one polygon and fans it from point 0 into the first
	// group: 5 points give (0, 1, 2), (0, 2, 3) and (0, 3, 4). That covers the polygon properly
	// when it is convex, or at least wholly visible from point 0. Fewer than 3 points, or no
	// group, gives false with nothing added.
	bool Submesh::ComputeFacesFromPolygonVertex()
	{
		uint32_t const l_uiNbPoints = GetNbPoints();
		bool l_bReturn = l_uiNbPoints >= 3 && !m_smoothGroups.empty();

		if ( l_bReturn )
		{
			SmoothingGroup & l_group = *m_smoothGroups[0];
			std::vector< FacePtr > l_arrayFaces;
			l_arrayFaces.reserve( l_uiNbPoints - 2 );

			for ( uint32_t i = 1; i + 1 < l_uiNbPoints; ++i )
			{
				FacePtr l_pFace = _addFace( 0, i, i + 1, l_group );

				for ( uint32_t k = 0; k < 3; ++k )
				{
					l_pFace->SetVertexTexCoords( k, 0.0f, 0.0f, false );
				}

				l_arrayFaces.push_back( l_pFace );
			}

			if ( _vertexBuffer() )
			{
				// Sized once to what the fan fills.
				_unlinkVertices();
				// The buffer receives the corners of the new fan only; faces that were already in
				// the groups are not added here.
				_vertexBuffer()->InitialiseBuffer( uint32_t( l_arrayFaces.size() ) * FloatsPerFace, 0 );

				for ( FacePtr const & l_pFace : l_arrayFaces )
				{
					for ( uint32_t k = 0; k < 3; ++k )
					{
						_vertexBuffer()->AddElement( l_pFace->GetVertex( k ), false );
					}
				}
			}
		}

		return l_bReturn;
	}

	void Submesh::GenerateBuffers()
	{
		// The vertices come first: the three index builders take their counts from what the vertex
		// buffer has been filled with.
		_generateVertex();
		_generateTrianglesIndices();
		_generateLinesIndices();
		_generatePointsIndices();
	}

	void Submesh::InitialiseBuffers()
	{
		if ( m_pRenderer )
		{
			m_pRenderer->Initialise();
		}
	}

	void Submesh::SetVertex( std::shared_ptr< VertexBuffer > const & p_pBuffer )
	{
		// Setting the buffer already in use keeps the corners linked. For another one they take
		// their values along, since the old buffer may be freed by the assignment below.
		if ( p_pBuffer != _vertexBuffer() )
		{
			_unlinkVertices();
		}

		if ( p_pBuffer || m_pDetails )
		{
			_details().m_vertex = p_pBuffer;
		}

		if ( m_pRenderer )
		{
			m_pRenderer->SetVertex( p_pBuffer );
		}
	}

	std::shared_ptr< IndexBuffer > Submesh::GetIndexBuffer( ePRIMITIVE_TYPE p_eType )const
	{
		std::shared_ptr< IndexBuffer > l_pReturn;

		// _indexBuffer indexes its array unchecked, so a type outside it is turned into an empty
		// pointer here.
		if ( int( p_eType ) >= 0 && size_t( p_eType ) < std::tuple_size< IndexBufferArray >::value )
		{
			l_pReturn = _indexBuffer( p_eType );
		}

		return l_pReturn;
	}

	CubeBox & Submesh::GetCubeBox()
	{
		return _details().m_box;
	}

	CubeBox const & Submesh::GetCubeBox()const
	{
		// A read-only caller gets one shared default box when no Details object exists, where the
		// non-const overload would create one to write to.
		static CubeBox const s_box;
		return m_pDetails ? m_pDetails->m_box : s_box;
	}

	SphereBox & Submesh::GetSphere()
	{
		return _details().m_sphere;
	}

	SphereBox const & Submesh::GetSphere()const
	{
		static SphereBox const s_sphere;
		return m_pDetails ? m_pDetails->m_sphere : s_sphere;
	}

	void Submesh::ComputeContainers()
	{
		// Without points the boxes keep their former values. Otherwise the first point seeds both
		// extremes, so no artificial start value can end up in the box.
		if ( !m_points.empty() )
		{
			Point< float, 3 > l_ptMin( *m_points[0] );
			Point< float, 3 > l_ptMax( *m_points[0] );

			for ( size_t i = 1; i < m_points.size(); ++i )
			{
				IdPoint< float, 3 > const & l_point = *m_points[i];

				for ( uint32_t j = 0; j < 3; ++j )
				{
					if ( l_point[j] < l_ptMin[j] )
					{
						l_ptMin[j] = l_point[j];
					}

					if ( l_point[j] > l_ptMax[j] )
					{
						l_ptMax[j] = l_point[j];
					}
				}
			}

			Details & l_details = _details();
			l_details.m_box = CubeBox( l_ptMin, l_ptMax );
			// Derived from the box, so it must follow the box's update.
			l_details.m_sphere.FromCubeBox( l_details.m_box );
		}
	}

	void Submesh::ComputeFlatNormals()
	{
		for ( SmoothingGroupPtr const & l_pGroup : m_smoothGroups )
		{
			for ( FacePtr const & l_pFace : l_pGroup->GetFaces() )
			{
				Face & l_face = *l_pFace;
				// Positions are floats 0 to 2 of a vertex, texture coordinates floats 9 and 10.
				float const * l_v0 = static_cast< Face const & >( l_face ).GetVertex( 0 ).const_ptr();
				float const * l_v1 = static_cast< Face const & >( l_face ).GetVertex( 1 ).const_ptr();
				float const * l_v2 = static_cast< Face const & >( l_face ).GetVertex( 2 ).const_ptr();
				// Edges from corner 0. The normal below is e2 x e1, which points opposite to e1 x
				// e2: corners (0, 0, 0), (1, 0, 0), (0, 1, 0) give (0, 0, -1). Swapping the
				// operands would turn every flat normal round.
				Point< float, 3 > const l_e1( l_v1[0] - l_v0[0], l_v1[1] - l_v0[1], l_v1[2] - l_v0[2] );
				Point< float, 3 > const l_e2( l_v2[0] - l_v0[0], l_v2[1] - l_v0[1], l_v2[2] - l_v0[2] );
				float const l_uv1[2] = { l_v1[9] - l_v0[9], l_v1[10] - l_v0[10] };
				float const l_uv2[2] = { l_v2[9] - l_v0[9], l_v2[10] - l_v0[10] };
				l_face.SetFlatNormal( l_e2.Cross( l_e1 ) );
				// Solving both edges for the direction of growing first texture coordinate gives
				// this divisor. With uv1 = (1, 0) and uv2 = (0, 1) it is -1, and the tangent
				// becomes e1.
				float l_fR = l_uv1[1] * l_uv2[0] - l_uv2[1] * l_uv1[0];

				// Zero when the texture coordinates span no area, as in a fan whose coordinates
				// are all 0; the face then keeps its former tangent instead of a division by zero.
				if ( l_fR != 0.0f )
				{
					l_face.SetFlatTangent( ( l_e2 * l_uv1[1] - l_e1 * l_uv2[1] ) / l_fR );
				}
			}
		}
	}

	void Submesh::ComputeSmoothNormals()
	{
		for ( SmoothingGroupPtr const & l_pGroup : m_smoothGroups )
		{
			l_pGroup->SetNormals( GetNbPoints() );
		}
	}

	void Submesh::ComputeNormals()
	{
		ComputeFlatNormals();
		ComputeSmoothNormals();
	}

	void Submesh::SetNormals( eNORMALS_MODE p_eMode )
	{
		// Recorded for any mode, even one that is neither flat nor smooth; such a mode leaves the
		// faces as they are.
		m_eNormalsMode = p_eMode;

		if ( p_eMode == eFlat || p_eMode == eSmooth )
		{
			for ( SmoothingGroupPtr const & l_pGroup : m_smoothGroups )
			{
				for ( FacePtr const & l_pFace : l_pGroup->GetFaces() )
				{
					if ( p_eMode == eFlat )
					{
						l_pFace->SetFlatNormals();
					}
					else
					{
						l_pFace->SetSmoothNormals();
					}
				}
			}
		}
	}

	void Submesh::Render( ePRIMITIVE_TYPE p_eDisplayMode )
	{
		// Locking the weak reference keeps the material alive for the whole draw. If it has gone,
		// or there is no renderer, nothing is drawn.
		std::shared_ptr< Material > l_pMaterial = GetMaterial();

		if ( l_pMaterial && m_pRenderer )
		{
			for ( uint32_t i = 0; i < l_pMaterial->GetNbPasses(); ++i )
			{
				if ( std::shared_ptr< Pass > l_pPass = l_pMaterial->GetPass( i ) )
				{
					l_pPass->Render( p_eDisplayMode );
					m_pRenderer->Draw( p_eDisplayMode, *l_pPass );
					l_pPass->EndRender();
				}
			}
		}
	}

	void Submesh::Subdivide( std::shared_ptr< Subdivider > const & p_pDivider, Point< float, 3 > const * p_pCenter, bool p_bGenerateBuffers, bool p_bThreaded )
	{
		if ( !p_pDivider )
		{
			return;
		}

		// The running division will replace the lists when it ends, so a second one started now
		// would work on lists about to be dropped.
		if ( IsDividing() )
		{
			Logger::LogError( String( "Submesh :: Subdivide - A threaded subdivision of this submesh runs" ), false );
			return;
		}

		// The renderer's buffers belong to the render thread: a threaded run's frame event renews them.
		if ( !p_bThreaded )
		{
			// The order matters: the corners leave the buffers before the renderer drops them, and
			// the references are fetched only after the renderer has been cleaned up.
			_unlinkVertices();

			if ( m_pRenderer )
			{
				m_pRenderer->Cleanup();
			}

			_fetchBuffers();
		}

		// A null centre stands for a default-constructed point.
		p_pDivider->Subdivide( p_pCenter ? *p_pCenter : Point< float, 3 >(), p_bGenerateBuffers, p_bThreaded );
	}

	// Ends a threaded run with the worker's own points and groups. The old vertices are unlinked
	// while the old lists can still be walked, because their faces may be held elsewhere. The
	// fetched buffers are not filled here: the caller runs GenerateBuffers next.
	void Submesh::_takeDividedLists( IdPointPtrArray const & p_points, SmoothingGroupPtrArray const & p_groups )
	{
		_unlinkVertices();

		if ( m_pRenderer )
		{
			m_pRenderer->Cleanup();
		}

		_fetchBuffers();
		m_points = p_points;
		m_smoothGroups = p_groups;
	}

	// Empties the lists only; the material, the boxes and the buffer references stay. Faces held
	// elsewhere must be unlinked before the buffers go, which is why the callers do so ahead of
	// this call.
	void Submesh::Cleanup()
	{
		m_smoothGroups.clear();
		m_points.clear();
	}

	// The clone shares the point objects but gets groups and faces of its own. Corners are matched
	// to points by position as well as by index, because a corner's index may no longer lead to a
	// point at its place.
	std::shared_ptr< Submesh > Submesh::Clone()const
	{
		// Built with no groups, so that it holds just those added in the loop.
		std::shared_ptr< Submesh > l_pReturn = std::make_shared< Submesh >( 0 );
		l_pReturn->m_points = m_points;

		for ( SmoothingGroupPtr const & l_pGroup : m_smoothGroups )
		{
			SmoothingGroupPtr l_pClonedGroup = l_pReturn->AddSmoothingGroup();
			l_pClonedGroup->SetGroupID( l_pGroup->GetGroupID() );

			for ( FacePtr const & l_pFace : l_pGroup->GetFaces() )
			{
				uint32_t l_uiIndices[3] = {};
				bool l_bFound = true;

				for ( uint32_t k = 0; k < 3 && l_bFound; ++k )
				{
					Vertex const & l_vertex = static_cast< Face const & >( *l_pFace ).GetVertex( k );
					Point< float, 3 > const l_ptCoords( l_vertex.const_ptr() );
					uint32_t l_uiIndex = l_vertex.GetIndex();

					// The corner's own point when it is where the corner is, else the first point there.
					if ( l_uiIndex >= m_points.size() || !( *m_points[l_uiIndex] == l_ptCoords ) )
					{
						int l_iFound = IsInMyPoints( l_ptCoords );
						// If corner index 7 no longer matches point 7 and point 2 lies at the
						// corner, 2 is used. If no point lies there, 7 is kept as long as it is in
						// range; otherwise the whole face is left out.
						l_bFound = l_iFound >= 0 || l_uiIndex < m_points.size();
						l_uiIndex = l_iFound >= 0 ? uint32_t( l_iFound ) : l_uiIndex;
					}

					l_uiIndices[k] = l_uiIndex;
				}

				if ( l_bFound )
				{
					FacePtr l_pClonedFace = l_pReturn->AddFace( l_uiIndices[0], l_uiIndices[1], l_uiIndices[2], *l_pClonedGroup );
					// AddFace cannot return an empty pointer here: the three indices are in range
					// and the clone has the same number of points.
					l_pClonedFace->SetFlatNormal( Point< float, 3 >( l_pFace->_values( Face::eFlatNormal ) ) );
				}
			}
		}

		return l_pReturn;
	}

	// Writes the text form and stops at the first failed write. The material line appears only
	// while the material is alive, unlike in the binary form, which records the name regardless.
	bool Submesh::Write( File & p_file )const
	{
		bool l_bReturn = p_file.WriteText( "\t\tsubmesh\n\t\t{\n" ) > 0;

		if ( l_bReturn && m_pDetails && !m_pDetails->m_material.expired() )
		{
			l_bReturn = p_file.WriteText( "material " + GetRecordedMaterialName() + "\n" ) > 0;
		}

		for ( size_t i = 0; i < m_points.size() && l_bReturn; ++i )
		{
			IdPoint< float, 3 > const & l_point = *m_points[i];
			l_bReturn = p_file.Print( 1024, "vertex %f %f %f\n", l_point[0], l_point[1], l_point[2] ) > 0;
		}

		for ( size_t i = 0; i < m_smoothGroups.size() && l_bReturn; ++i )
		{
			l_bReturn = m_smoothGroups[i]->Write( p_file );
		}

		if ( l_bReturn )
		{
			l_bReturn = p_file.WriteText( "\t\t}\n" ) > 0;
		}

		return l_bReturn;
	}

	bool Submesh::Read( File & )
	{
		return false;
	}

	bool Submesh::Save( File & p_file )const
	{
		BinaryWriter l_writer( p_file );
		// The flush is part of the result: success is reported only once the writer has also
		// flushed.
		return Save( l_writer ) && l_writer.Flush();
	}

	// The order is name, point count, coordinates, group count, groups. Load reads the same
	// sequence, so a change here needs the same change there.
	bool Submesh::Save( BinaryWriter & p_writer )const
	{
		bool l_bReturn = p_writer.Write( GetRecordedMaterialName() ) && p_writer.Write( uint32_t( m_points.size() ) );

		for ( size_t i = 0; i < m_points.size() && l_bReturn; ++i )
		{
			l_bReturn = p_writer.WriteFloats( m_points[i]->GetCoords(), 3 );
		}

		l_bReturn = l_bReturn && p_writer.Write( uint32_t( m_smoothGroups.size() ) );

		for ( size_t i = 0; i < m_smoothGroups.size() && l_bReturn; ++i )
		{
			l_bReturn = m_smoothGroups[i]->Save( p_writer );
		}

		return l_bReturn;
	}

	bool Submesh::Load( File & p_file )
	{
		BinaryReader l_reader( p_file );
		return Load( l_reader );
	}

	// Replaces the whole content. On failure it returns false, and the old content is gone while
	// what was read so far remains.
	bool Submesh::Load( BinaryReader & p_reader )
	{
		// The buffers are about to be renewed: no face held elsewhere may keep viewing them.
		for ( SmoothingGroupPtr const & l_pGroup : m_smoothGroups )
		{
			// A group held elsewhere survives the cleanup with all its faces, so all of them are
			// unlinked. In a group held only here, just the faces held outside need it.
			UnlinkFaces( l_pGroup->GetFaces(), l_pGroup.use_count() == 1 );
		}

		Cleanup();

		if ( m_pRenderer )
		{
			m_pRenderer->Cleanup();
		}

		_fetchBuffers();
		uint32_t l_uiCount = 0;
		String l_strName;
		bool l_bReturn = p_reader.Read( l_strName, "material name" );
		_setMaterialName( l_strName );
		// The count is checked at 12 bytes a point before it sizes an allocation, so a damaged
		// count fails here rather than asking for a huge array.
		l_bReturn = l_bReturn
			&& p_reader.Read( l_uiCount, "point count" )
			&& p_reader.CheckCount( l_uiCount, 3 * sizeof( float ), "point" );

		if ( l_bReturn )
		{
			std::vector< float > l_arrayCoords( size_t( l_uiCount ) * 3 );
			l_bReturn = p_reader.ReadFloats( l_arrayCoords.data(), l_uiCount * 3, "points" );
			if ( l_bReturn && l_uiCount )
			{
				// One block for all the points, freed with the last of them.
				std::shared_ptr< IdPoint< float, 3 >[] > l_pBlock = std::make_shared< IdPoint< float, 3 >[] >( l_uiCount );
				m_points.reserve( l_uiCount );

				for ( uint32_t i = 0; i < l_uiCount; ++i )
				{
					float const * l_pCoords = &l_arrayCoords[size_t( i ) * 3];
					IdPoint< float, 3 > & l_point = l_pBlock[i];
					l_point = IdPoint< float, 3 >( l_pCoords[0], l_pCoords[1], l_pCoords[2], i );
					// This pointer shares ownership of the whole block but points to one element:
					// a single point held elsewhere keeps the block allocated.
					m_points.push_back( IdPointPtr( l_pBlock, &l_point ) );
				}
			}
		}

		// A group record holds at least its number and its face count.
		l_bReturn = l_bReturn
			&& p_reader.Read( l_uiCount, "group count" )
			&& p_reader.CheckCount( l_uiCount, 2 * sizeof( uint32_t ), "group" );

		if ( l_bReturn )
		{
			// The count fits in what the file holds.
			m_smoothGroups.reserve( l_uiCount );

			for ( uint32_t i = 0; i < l_uiCount && l_bReturn; ++i )
			{
				// The group joins the list before it is read, so a group that fails to load stays
				// there with whatever it got.
				l_bReturn = AddSmoothingGroup()->Load( p_reader );
			}

			// Also runs after a failed group, on the faces the groups then hold; the result still
			// reports the failure.
			GenerateBuffers();
		}

		return l_bReturn;
	}

	// Forgets the old references first, so without a renderer the submesh has no buffers and the
	// generating methods do nothing. The callers that renew existing buffers deal with the
	// vertices still viewing them beforehand.
	void Submesh::_fetchBuffers()
	{
		if ( m_pDetails )
		{
			m_pDetails->m_vertex.reset();
			m_pDetails->m_indices.fill( std::shared_ptr< IndexBuffer >() );
		}

		// The buffers are the renderer's.
		if ( m_pRenderer )
		{
			Details & l_details = _details();
			l_details.m_vertex = m_pRenderer->GetVertex();

			for ( size_t i = 0; i < l_details.m_indices.size(); ++i )
			{
				l_details.m_indices[i] = m_pRenderer->GetIndices( ePRIMITIVE_TYPE( i ) );
			}
		}
	}

	Submesh::Details & Submesh::_details()
	{
		if ( !m_pDetails )
		{
			m_pDetails = std::make_unique< Details >();
		}

		return *m_pDetails;
	}

	std::shared_ptr< VertexBuffer > const & Submesh::_vertexBuffer()const
	{
		// A permanent empty pointer lets the method return a reference even when there is no
		// Details object.
		static std::shared_ptr< VertexBuffer > const s_pNone;
		return m_pDetails ? m_pDetails->m_vertex : s_pNone;
	}

	std::shared_ptr< IndexBuffer > const & Submesh::_indexBuffer( ePRIMITIVE_TYPE p_eType )const
	{
		static std::shared_ptr< IndexBuffer > const s_pNone;
		// Precondition: the type is a valid index into the array.
		return m_pDetails ? m_pDetails->m_indices[size_t( p_eType )] : s_pNone;
	}

	void Submesh::_setMaterialName( String const & p_strName )
	{
		if ( p_strName == DefaultMaterialName || p_strName.empty() )
		{
			m_eName = p_strName.empty() ? eNAME::eEmpty : eNAME::eDefault;

			if ( m_pDetails )
			{
				m_pDetails->m_strMaterialName.clear();
			}
		}
		else
		{
			// Stored before the state changes: if the allocation throws, the state does not claim
			// a text that is missing.
			_details().m_strMaterialName = p_strName;
			m_eName = eNAME::eOwn;
		}
	}

	void Submesh::_unlinkVertices()
	{
		for ( SmoothingGroupPtr const & l_pGroup : m_smoothGroups )
		{
			UnlinkFaces( l_pGroup->GetFaces(), false );
		}
	}

	void Submesh::_generateVertex()
	{
		if ( _vertexBuffer() )
		{
			// The vertices may still view the storage about to be replaced: their values go with them. A buffer
			// without storage has no vertex viewing it.
			if ( _vertexBuffer()->GetBuffer() )
			{
				_unlinkVertices();
			}

			// Sized from the faces themselves, whoever added them.
			uint64_t l_uiSize = uint64_t( GetNbFaces() ) * FloatsPerFace;

			// The capped face count also ends here, as its product exceeds 32 bits. Throwing comes
			// before the buffer is touched, though the vertices may already be unlinked.
			if ( l_uiSize > std::numeric_limits< uint32_t >::max() )
			{
				throw std::bad_alloc();
			}

			_vertexBuffer()->InitialiseBuffer( uint32_t( l_uiSize ), 0 );
			std::vector< StoreRun > l_runs;

			for ( std::weak_ptr< FaceBlock > const & l_pWeak : m_arrayFaceBlocks )
			{
				// The locked pointer goes into the run list, which keeps the block alive while its
				// faces are linked. Blocks already gone or without a store have nothing to free.
				std::shared_ptr< FaceBlock > l_pBlock = l_pWeak.lock();

				if ( l_pBlock && l_pBlock->GetStoreBytes() )
				{
					l_runs.push_back( StoreRun{ l_pBlock, 0 } );
				}
			}

			// Sorted by the address of the first face for the binary search below. std::less gives
			// a total order even between separate allocations, which a plain < on pointers does
			// not promise.
			std::sort( l_runs.begin(), l_runs.end(), []( StoreRun const & p_a, StoreRun const & p_b ) { return std::less< Face const * >()( p_a.m_pBlock->GetFirst(), p_b.m_pBlock->GetFirst() ); } );

			StoreRun * l_pRun = nullptr;

			for ( SmoothingGroupPtr const & l_pGroup : m_smoothGroups )
			{
				SmoothingGroup::FacePtrArray const & l_faces = l_pGroup->GetFaces();

				for ( size_t i = 0; i < l_faces.size(); ++i )
				{
					if ( i + FacePrefetch < l_faces.size() )
					{
						PrefetchFace( l_faces[i + FacePrefetch].get() );
					}

					Face & l_face = *l_faces[i];

					// Faces of a block come one after the other: the last block found is tried first.
					if ( !l_pRun || !l_pRun->m_pBlock->Holds( &l_face ) )
					{
						// The last block starting at or before the face.
						auto l_it = std::upper_bound( l_runs.begin(), l_runs.end(), &l_face, []( Face const * p_pFace, StoreRun const & p_run ) { return std::less< Face const * >()( p_pFace, p_run.m_pBlock->GetFirst() ); } );
						// With blocks starting at 100, 200 and 300 and a face at 250, the search
						// stops at 300 and the one before it, 200, is the only candidate. Holds
						// then decides, since a face made alone may lie between blocks. The
						// pointer stays valid because l_runs is not resized any more.
						l_pRun = l_it != l_runs.begin() && std::prev( l_it )->m_pBlock->Holds( &l_face ) ? &*std::prev( l_it ) : nullptr;
					}

					if ( !l_pRun )
					{
						for ( uint32_t k = 0; k < 3; ++k )
						{
							_vertexBuffer()->AddElement( l_face.GetVertex( k ), false );
						}
					}
					else
					{
						// The corners leave the store as they link; a face counts once: on a second visit its
						// corners have no store left to leave.
						bool l_bLeft = true;

						for ( uint32_t k = 0; k < 3; ++k )
						{
							bool l_bCornerLeft = false;
							// The call stands first in the condition so that each corner is added
							// even after an earlier one failed to leave; placed last, it would be
							// skipped and the buffer would lack a vertex.
							l_bLeft = _vertexBuffer()->AddElementLeavingHome( l_face.GetVertex( k ), l_bCornerLeft ) && l_bCornerLeft && l_bLeft;
						}

						l_pRun->m_uiForgotten += l_bLeft ? 1u : 0u;
					}
				}
			}

			// A store all of whose faces now live in the buffer goes.
			for ( StoreRun const & l_run : l_runs )
			{
				// In a block of 4 faces, all 4 must have left. If one is in no group, the count
				// stops at 3 and the store stays, as that face may still need it.
				if ( l_run.m_uiForgotten == l_run.m_pBlock->GetCount() )
				{
					l_run.m_pBlock->FreeStore();
				}
			}
		}
	}

	void Submesh::_generateTrianglesIndices()
	{
		if ( std::shared_ptr< IndexBuffer > const & l_pBuffer = _indexBuffer( eTriangles ) )
		{
			// The buffer holds three vertices of its own for each face, so the index list is
			// simply 0, 1, 2 and so on, without sharing. With no vertex buffer the count is 0.
			uint32_t l_uiCount = _vertexBuffer() ? _vertexBuffer()->GetFilled() / Vertex::Size : 0;
			l_pBuffer->InitialiseBuffer( l_uiCount, 0 );
			AddSequence( *l_pBuffer, l_uiCount );
		}
	}

	void Submesh::_generateLinesIndices()
	{
		if ( std::shared_ptr< IndexBuffer > const & l_pBuffer = _indexBuffer( eLines ) )
		{
			uint32_t l_uiCount = _vertexBuffer() ? _vertexBuffer()->GetFilled() / Vertex::Size : 0;
			// Leaves out an incomplete last triangle, so that i + 2 below stays within the filled
			// vertices.
			l_uiCount -= l_uiCount % 3;
			// Each triangle has three edges of two indices, twice its corner count: the one
			// starting at 3 gives 3-4, 4-5, 5-3.
			l_pBuffer->InitialiseBuffer( l_uiCount * 2, 0 );
			unsigned int l_indices[IndexChunk];
			uint32_t l_uiChunk = 0;

			for ( uint32_t i = 0; i < l_uiCount; i += 3 )
			{
				unsigned int * l_pEdges = l_indices + l_uiChunk;
				l_pEdges[0] = i;
				l_pEdges[1] = i + 1;
				l_pEdges[2] = i + 1;
				l_pEdges[3] = i + 2;
				l_pEdges[4] = i + 2;
				l_pEdges[5] = i;
				l_uiChunk += 6;

				// Equality is enough, since the chunk size is a multiple of the 6 indices added at
				// a time; another size would let the writes run past the array.
				if ( l_uiChunk == IndexChunk )
				{
					l_pBuffer->AddArray( l_indices, l_uiChunk );
					l_uiChunk = 0;
				}
			}

			// Sends the last, partly filled chunk, which is empty when the indices filled whole
			// chunks.
			l_pBuffer->AddArray( l_indices, l_uiChunk );
		}
	}

	void Submesh::_generatePointsIndices()
	{
		if ( std::shared_ptr< IndexBuffer > const & l_pBuffer = _indexBuffer( ePoints ) )
		{
			// One index for each filled vertex, so a point used by several faces appears once for
			// each of their corners.
			uint32_t l_uiCount = _vertexBuffer() ? _vertexBuffer()->GetFilled() / Vertex::Size : 0;
			l_pBuffer->InitialiseBuffer( l_uiCount, 0 );
			AddSequence( *l_pBuffer, l_uiCount );
		}
	}

	// The indices are not checked here: the callers must have made sure they are in range.
	Submesh::FacePtr Submesh::_addFace( uint32_t p_a, uint32_t p_b, uint32_t p_c, SmoothingGroup & p_group )
	{
		// One block for the face and its corners, freed with the face.
		std::shared_ptr< LoneFace > l_pLone = std::make_shared< LoneFace >( *m_points[p_a], *m_points[p_b], *m_points[p_c] );
		// Points to the face but owns the whole LoneFace, so the corners live as long as any
		// holder of the face.
		FacePtr l_pReturn( l_pLone, &l_pLone->m_face );
		p_group.AddFace( l_pReturn );
		return l_pReturn;
	}

	std::shared_ptr< FaceBlock > Submesh::_addFaceBlock( uint32_t p_uiCapacity )
	{
		// Dropping the blocks gone only once the list has doubled keeps the bookkeeping linear.
		if ( m_arrayFaceBlocks.size() >= m_uiFaceBlocksPruneAt )
		{
			// The first call finds a limit of 0 and sets it to 16. If 10 of 16 blocks are still
			// alive at the next pruning, the limit becomes 20.
			m_arrayFaceBlocks.erase( std::remove_if( m_arrayFaceBlocks.begin(), m_arrayFaceBlocks.end(), []( std::weak_ptr< FaceBlock > const & p_pBlock ) { return p_pBlock.expired(); } ), m_arrayFaceBlocks.end() );
			m_uiFaceBlocksPruneAt = std::max< size_t >( 16, 2 * m_arrayFaceBlocks.size() );
		}

		std::shared_ptr< FaceBlock > l_pReturn = std::make_shared< FaceBlock >( p_uiCapacity );
		// Only a weak reference is kept: the block lives as long as the caller or others hold it,
		// and _generateVertex skips it afterwards.
		m_arrayFaceBlocks.push_back( l_pReturn );
		return l_pReturn;
	}
}
