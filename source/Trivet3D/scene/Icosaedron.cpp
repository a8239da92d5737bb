#include "Trivet3D/scene/Icosaedron.h"

#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/Submesh.h"

#include "Trivet3D/main/Logger.h"

#include <algorithm>
#include <cmath>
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

		//! Edge points are shared by the two faces of the edge: one per pair of point indices. An open
		//! addressing table sized once for the pass, a few words per edge.
		class EdgeTable
		{
		public:
			explicit EdgeTable( size_t p_uiEdges )
			{
				size_t l_uiSize = 16;

				while ( l_uiSize < 2 * p_uiEdges )
				{
					l_uiSize *= 2;
				}

				m_arrayKeys.assign( l_uiSize, Empty );
				m_arrayValues.resize( l_uiSize );
				m_uiMask = l_uiSize - 1;
			}

			//! The slot of the edge (a, b); true in p_bFound when it was there already.
			uint32_t & Find( uint32_t p_a, uint32_t p_b, bool & p_bFound )
			{
				uint64_t const l_uiKey = ( uint64_t( std::min( p_a, p_b ) ) << 32 ) | std::max( p_a, p_b );
				size_t l_uiSlot = size_t( ( l_uiKey * 0x9E3779B97F4A7C15ull ) >> 20 ) & m_uiMask;

				while ( m_arrayKeys[l_uiSlot] != Empty && m_arrayKeys[l_uiSlot] != l_uiKey )
				{
					l_uiSlot = ( l_uiSlot + 1 ) & m_uiMask;
				}

				p_bFound = m_arrayKeys[l_uiSlot] == l_uiKey;
				m_arrayKeys[l_uiSlot] = l_uiKey;
				return m_arrayValues[l_uiSlot];
			}

		private:
			static constexpr uint64_t Empty = ~uint64_t( 0 );
			std::vector< uint64_t > m_arrayKeys;
			std::vector< uint32_t > m_arrayValues;
			size_t m_uiMask = 0;
		};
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

		// The passes run on plain arrays; the submesh gets the last one's points and faces only.
		for ( uint32_t i = 0; i < l_uiPasses; ++i )
		{
			_refine( l_arrayPoints, l_arrayFaces );
		}

		SubmeshPtr l_pSubmesh = CreateSubmesh( 1 );
		Submesh & l_submesh = *l_pSubmesh;
		SmoothingGroup & l_group = *l_submesh.GetSmoothGroup( 0 );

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
			for ( Submesh::SmoothingGroupPtr const & l_pGroup : l_pSubmesh->GetSmoothGroups() )
			{
				for ( std::shared_ptr< Face > const & l_pFace : l_pGroup->GetFaces() )
				{
					for ( uint32_t k = 0; k < 3; ++k )
					{
						Vertex & l_vertex = l_pFace->GetVertex( k );
						// The normal is floats 3 to 5 of the vertex: read in place, no point view is made.
						float const * l_ptNormal = l_vertex.const_ptr() + 3;
						float l_fRho = Length( l_ptNormal );
						float l_fTheta = 0.0f;
						float l_fPhi = 0.0f;

						if ( l_fRho > 0.0f )
						{
							// Clamped: rounding takes the ratios past 1, where acos and asin give NaN.
							l_fTheta = std::acos( std::clamp( l_ptNormal[2] / l_fRho, -1.0f, 1.0f ) );
							float l_fC = l_fRho * std::sin( l_fTheta );

							if ( l_fC > Epsilon )
							{
								l_fPhi = std::asin( std::clamp( l_ptNormal[1] / l_fC, -1.0f, 1.0f ) );
							}
						}

						l_vertex.SetTexCoord( l_fTheta, l_fPhi, false );
					}
				}
			}
		}
	}

	void Icosaedron::_refine( std::vector< float > & p_arrayPoints, std::vector< uint32_t > & p_arrayFaces )
	{
		// Each face (a, b, c) gives (a, ab, ca), (b, bc, ab), (c, ca, bc) and (ab, bc, ca), in the order of
		// the faces; an edge point is appended when the first face of its edge reaches it (ab, bc, then ca).
		size_t const l_uiNbFaces = p_arrayFaces.size() / 3;
		// A closed surface: every edge has two faces.
		EdgeTable l_edges( l_uiNbFaces * 3 / 2 );
		std::vector< uint32_t > l_arrayFaces;
		l_arrayFaces.reserve( p_arrayFaces.size() * 4 );
		p_arrayPoints.reserve( p_arrayPoints.size() + l_uiNbFaces * 3 / 2 * 3 );
		auto l_edgePoint = [&p_arrayPoints, &l_edges]( uint32_t p_a, uint32_t p_b )
		{
			bool l_bFound = false;
			uint32_t & l_uiIndex = l_edges.Find( p_a, p_b, l_bFound );

			if ( !l_bFound )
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
			uint32_t const l_uiAB = l_edgePoint( l_a, l_b );
			uint32_t const l_uiBC = l_edgePoint( l_b, l_c );
			uint32_t const l_uiCA = l_edgePoint( l_a, l_c );
			uint32_t const l_faces[12] = { l_a, l_uiAB, l_uiCA, l_b, l_uiBC, l_uiAB, l_c, l_uiCA, l_uiBC, l_uiAB, l_uiBC, l_uiCA };
			l_arrayFaces.insert( l_arrayFaces.end(), l_faces, l_faces + 12 );
		}

		p_arrayFaces.swap( l_arrayFaces );
	}
}
