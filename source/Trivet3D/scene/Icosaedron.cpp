#include "Trivet3D/scene/Icosaedron.h"

#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/Submesh.h"

#include "Trivet3D/main/Logger.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace Trivet;
using namespace Trivet::Math;

namespace Trivet3D
{
	namespace
	{
		//! The float steps of Point's Dot and GetLength.
		float Length( float const * p_v )
		{
			return std::sqrt( p_v[0] * p_v[0] + p_v[1] * p_v[1] + p_v[2] * p_v[2] );
		}

		//! The point on the arc between a and b around the origin: in the direction of their sum, at the
		//! mean of their distances. Symmetric in a and b, so both faces of an edge compute the same point.
		//! Computed as Point's +, Normalise and * compute it.
		void ArcPoint( float const * p_a, float const * p_b, float * p_result )
		{
			float const l_fRadius = ( Length( p_a ) + Length( p_b ) ) * 0.5f;
			float l_direction[3] = { p_a[0] + p_b[0], p_a[1] + p_b[1], p_a[2] + p_b[2] };
			float const l_fLength = Length( l_direction );

			if ( !IsNull( l_fLength ) )
			{
				for ( float & l_fValue : l_direction )
				{
					l_fValue /= l_fLength;
				}
			}

			for ( uint32_t i = 0; i < 3; ++i )
			{
				p_result[i] = l_direction[i] * l_fRadius;
			}
		}

		//! The texture coordinates of a corner from its normal, with the normal they were computed from.
		struct TexCoordAngles
		{
			void Compute( float const * p_ptNormal )
			{
				std::memcpy( m_normal, p_ptNormal, sizeof( m_normal ) );
				float l_fRho = Length( p_ptNormal );
				m_fTheta = 0.0f;
				m_fPhi = 0.0f;
				m_bSet = true;

				if ( l_fRho > 0.0f )
				{
					// Clamped: rounding takes the ratios past 1, where acos and asin give NaN.
					m_fTheta = std::acos( std::clamp( p_ptNormal[2] / l_fRho, -1.0f, 1.0f ) );
					float l_fC = l_fRho * std::sin( m_fTheta );

					if ( l_fC > Epsilon )
					{
						m_fPhi = std::asin( std::clamp( p_ptNormal[1] / l_fC, -1.0f, 1.0f ) );
					}
				}
			}

			float m_normal[3] = {};
			float m_fTheta = 0.0f;
			float m_fPhi = 0.0f;
			bool m_bSet = false;
		};

		//! The numbers of the edges (a, b), (b, c) and (c, a) of each face: the faces of an edge share its
		//! number. For the few faces of the base solid.
		std::vector< uint32_t > NumberEdges( std::vector< uint32_t > const & p_arrayFaces, uint32_t & p_uiEdges )
		{
			std::vector< std::pair< uint32_t, uint32_t > > l_arrayEdges;
			std::vector< uint32_t > l_arrayReturn( p_arrayFaces.size() );

			for ( size_t i = 0; i < p_arrayFaces.size(); ++i )
			{
				uint32_t const l_a = p_arrayFaces[i];
				uint32_t const l_b = p_arrayFaces[i % 3 == 2 ? i - 2 : i + 1];
				std::pair< uint32_t, uint32_t > const l_edge( std::min( l_a, l_b ), std::max( l_a, l_b ) );
				auto l_it = std::find( l_arrayEdges.begin(), l_arrayEdges.end(), l_edge );
				l_arrayReturn[i] = uint32_t( l_it - l_arrayEdges.begin() );

				if ( l_it == l_arrayEdges.end() )
				{
					l_arrayEdges.push_back( l_edge );
				}
			}

			p_uiEdges = uint32_t( l_arrayEdges.size() );
			return l_arrayReturn;
		}

		//! The number, after a pass, of the half of edge p_uiEdge (between p_u and p_v) that ends at p_u: the
		//! half at the edge's lower point index is 2 e, the other 2 e + 1.
		inline uint32_t HalfEdge( uint32_t p_uiEdge, uint32_t p_u, uint32_t p_v )
		{
			return 2 * p_uiEdge + ( p_u < p_v ? 0 : 1 );
		}
	}

	Icosaedron::Icosaedron( MeshManager * p_pManager, float p_fRadius, uint32_t p_uiNbFaces, String const & p_strName )
		: Mesh( p_pManager, p_strName )
		, m_fRadius( p_fRadius )
		, m_uiNbFaces( p_uiNbFaces )
	{
		m_eMeshType = eIcosaedron;
		GeneratePoints();
	}

	Icosaedron::~Icosaedron()
	{
	}

	void Icosaedron::Modify( float p_fRadius, uint32_t p_uiNbFaces )
	{
		m_fRadius = p_fRadius;
		m_uiNbFaces = p_uiNbFaces;
		Cleanup();
		GeneratePoints();
	}

	void Icosaedron::GeneratePoints()
	{
		m_fRadius = std::abs( m_fRadius );
		uint32_t const l_uiPasses = m_uiNbFaces > 1 ? m_uiNbFaces - 1 : 0;

		if ( l_uiPasses > 10 || ( uint64_t( 20 ) << ( 2 * l_uiPasses ) ) > MaxGeneratedFaces )
		{
			_refuse( "Icosaedre", String( "face count " ) + ( String() << m_uiNbFaces ) + " is too large" );
			return;
		}

		if ( !_isUsableSize( m_fRadius ) )
		{
			_refuse( "Icosaedre", String( "radius " ) + ( String() << m_fRadius ) + " must be finite and not 0" );
			return;
		}

		float const l_fSqrt5 = std::sqrt( 5.0f );
		float const l_fPhi = ( l_fSqrt5 + 1.0f ) * 0.5f;
		float const l_fX = m_fRadius / std::sqrt( l_fSqrt5 * l_fPhi );
		float const l_fZ = l_fX * l_fPhi;
		std::vector< float > l_arrayPoints =
		{
			-l_fX, 0.0f, l_fZ, l_fX, 0.0f, l_fZ, -l_fX, 0.0f, -l_fZ, l_fX, 0.0f, -l_fZ,
			0.0f, l_fZ, l_fX, 0.0f, l_fZ, -l_fX, 0.0f, -l_fZ, l_fX, 0.0f, -l_fZ, -l_fX,
			l_fZ, l_fX, 0.0f, -l_fZ, l_fX, 0.0f, l_fZ, -l_fX, 0.0f, -l_fZ, -l_fX, 0.0f,
		};
		std::vector< uint32_t > l_arrayFaces =
		{
			1, 0, 4, 0, 9, 4, 4, 9, 5, 8, 4, 5, 1, 4, 8,
			10, 1, 8, 8, 3, 10, 5, 3, 8, 5, 2, 3, 2, 7, 3,
			10, 3, 7, 7, 6, 10, 11, 6, 7, 6, 11, 0, 0, 1, 6,
			6, 1, 10, 9, 0, 11, 9, 11, 2, 5, 9, 2, 7, 2, 11,
		};

		uint32_t l_uiEdges = 0;
		std::vector< uint32_t > l_arrayFaceEdges = NumberEdges( l_arrayFaces, l_uiEdges );

		// The passes run on plain arrays; the submesh gets the last one's points and faces only.
		for ( uint32_t i = 0; i < l_uiPasses; ++i )
		{
			_refine( l_arrayPoints, l_arrayFaces, l_arrayFaceEdges, l_uiEdges );
		}

		SubmeshPtr l_pSubmesh = CreateSubmesh( 1 );
		Submesh & l_submesh = *l_pSubmesh;
		SmoothingGroup & l_group = *l_submesh.GetSmoothGroup( 0 );
		l_group.GetFaces().reserve( l_arrayFaces.size() / 3 );

		for ( size_t i = 0; i < l_arrayPoints.size(); i += 3 )
		{
			l_submesh.AddPoint( &l_arrayPoints[i] );
		}

		for ( size_t i = 0; i < l_arrayFaces.size(); i += 3 )
		{
			l_submesh.AddFace( l_arrayFaces[i], l_arrayFaces[i + 1], l_arrayFaces[i + 2], l_group );
		}

		l_submesh.GenerateBuffers();
		ComputeNormals( false );
		Logger::LogMessage( "Icosaedre - %s - NbFaces : %u - NbVertex : %u", GetName().c_str(), l_submesh.GetNbFaces(), l_submesh.GetNbPoints() );
	}

	void Icosaedron::ComputeNormals( bool p_bReverted )
	{
		Mesh::ComputeNormals( p_bReverted );

		if ( SubmeshPtr l_pSubmesh = GetSubmesh( 0 ) )
		{
			// The corners of a point share its smooth normal: the angles are computed at its first corner and
			// reused at the others whose normal has the same bits.
			std::vector< TexCoordAngles > l_arrayAngles( l_pSubmesh->GetNbPoints() );

			for ( Submesh::SmoothingGroupPtr const & l_pGroup : l_pSubmesh->GetSmoothGroups() )
			{
				for ( std::shared_ptr< Face > const & l_pFace : l_pGroup->GetFaces() )
				{
					for ( uint32_t k = 0; k < 3; ++k )
					{
						Vertex & l_vertex = l_pFace->GetVertex( k );
						// The normal is floats 3 to 5 of the vertex: read in place, no point view is made.
						float const * l_ptNormal = l_vertex.const_ptr() + 3;
						uint32_t const l_uiIndex = l_vertex.GetIndex();
						TexCoordAngles l_angles;
						TexCoordAngles * l_pAngles = l_uiIndex < l_arrayAngles.size() ? &l_arrayAngles[l_uiIndex] : &l_angles;

						if ( !l_pAngles->m_bSet || std::memcmp( l_pAngles->m_normal, l_ptNormal, sizeof( l_pAngles->m_normal ) ) != 0 )
						{
							l_pAngles->Compute( l_ptNormal );
						}

						l_vertex.SetTexCoord( l_pAngles->m_fTheta, l_pAngles->m_fPhi, false );
					}
				}
			}
		}
	}

	void Icosaedron::_refine( std::vector< float > & p_arrayPoints, std::vector< uint32_t > & p_arrayFaces, std::vector< uint32_t > & p_arrayFaceEdges, uint32_t & p_uiEdges )
	{
		// Each face (a, b, c) gives (a, ab, ca), (b, bc, ab), (c, ca, bc) and (ab, bc, ca), in the order of
		// the faces; an edge point is appended when the first face of its edge reaches it (ab, bc, then ca).
		// Edge e's point is found by its number; after the pass its halves are 2 e and 2 e + 1, and face f
		// adds the inner edges 2 E + 3 f, + 1 and + 2.
		size_t const l_uiNbFaces = p_arrayFaces.size() / 3;
		uint32_t const NoPoint = ~uint32_t( 0 );
		std::vector< uint32_t > l_arrayEdgePoints( p_uiEdges, NoPoint );
		std::vector< uint32_t > l_arrayFaces( p_arrayFaces.size() * 4 );
		std::vector< uint32_t > l_arrayFaceEdges( p_arrayFaces.size() * 4 );
		p_arrayPoints.reserve( p_arrayPoints.size() + size_t( p_uiEdges ) * 3 );
		auto l_edgePoint = [&p_arrayPoints, &l_arrayEdgePoints, NoPoint]( uint32_t p_uiEdge, uint32_t p_a, uint32_t p_b )
		{
			uint32_t & l_uiIndex = l_arrayEdgePoints[p_uiEdge];

			if ( l_uiIndex == NoPoint )
			{
				float l_point[3];
				ArcPoint( &p_arrayPoints[size_t( p_a ) * 3], &p_arrayPoints[size_t( p_b ) * 3], l_point );
				l_uiIndex = uint32_t( p_arrayPoints.size() / 3 );
				p_arrayPoints.insert( p_arrayPoints.end(), l_point, l_point + 3 );
			}

			return l_uiIndex;
		};

		for ( size_t f = 0; f < l_uiNbFaces; ++f )
		{
			uint32_t const l_a = p_arrayFaces[f * 3];
			uint32_t const l_b = p_arrayFaces[f * 3 + 1];
			uint32_t const l_c = p_arrayFaces[f * 3 + 2];
			uint32_t const l_eAB = p_arrayFaceEdges[f * 3];
			uint32_t const l_eBC = p_arrayFaceEdges[f * 3 + 1];
			uint32_t const l_eCA = p_arrayFaceEdges[f * 3 + 2];
			uint32_t const l_uiAB = l_edgePoint( l_eAB, l_a, l_b );
			uint32_t const l_uiBC = l_edgePoint( l_eBC, l_b, l_c );
			uint32_t const l_uiCA = l_edgePoint( l_eCA, l_a, l_c );
			uint32_t const l_faces[12] = { l_a, l_uiAB, l_uiCA, l_b, l_uiBC, l_uiAB, l_c, l_uiCA, l_uiBC, l_uiAB, l_uiBC, l_uiCA };
			uint32_t const l_uiInner = 2 * p_uiEdges + 3 * uint32_t( f );
			uint32_t const l_edges[12] =
			{
				HalfEdge( l_eAB, l_a, l_b ), l_uiInner, HalfEdge( l_eCA, l_a, l_c ),
				HalfEdge( l_eBC, l_b, l_c ), l_uiInner + 1, HalfEdge( l_eAB, l_b, l_a ),
				HalfEdge( l_eCA, l_c, l_a ), l_uiInner + 2, HalfEdge( l_eBC, l_c, l_b ),
				l_uiInner + 1, l_uiInner + 2, l_uiInner,
			};
			std::copy_n( l_faces, 12, &l_arrayFaces[f * 12] );
			std::copy_n( l_edges, 12, &l_arrayFaceEdges[f * 12] );
		}

		p_arrayFaces.swap( l_arrayFaces );
		p_arrayFaceEdges.swap( l_arrayFaceEdges );
		p_uiEdges = 2 * p_uiEdges + 3 * uint32_t( l_uiNbFaces );
	}
}
