#include "Trivet3D/scene/Icosaedron.h"

#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/Submesh.h"

#include "Trivet3D/main/Logger.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

using namespace Trivet;
using namespace Trivet::Math;

namespace Trivet3D
{
	namespace
	{
		//! The point on the arc between a and b around the origin: in the direction of their sum, at the
		//! mean of their distances. Symmetric in a and b, so both faces of an edge compute the same point.
		Point< float, 3 > ArcPoint( Point< float, 3 > const & p_a, Point< float, 3 > const & p_b )
		{
			float l_fRadius = ( p_a.GetLength() + p_b.GetLength() ) * 0.5f;
			Point< float, 3 > l_ptDirection = p_a + p_b;
			l_ptDirection.Normalise();
			return l_ptDirection * l_fRadius;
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

		SubmeshPtr l_pSubmesh = CreateSubmesh( 1 );
		Submesh & l_submesh = *l_pSubmesh;
		float const l_fSqrt5 = std::sqrt( 5.0f );
		float const l_fPhi = ( l_fSqrt5 + 1.0f ) * 0.5f;
		float const l_fX = m_fRadius / std::sqrt( l_fSqrt5 * l_fPhi );
		float const l_fZ = l_fX * l_fPhi;
		float const l_points[12][3] =
		{
			{ -l_fX, 0.0f, l_fZ }, { l_fX, 0.0f, l_fZ }, { -l_fX, 0.0f, -l_fZ }, { l_fX, 0.0f, -l_fZ },
			{ 0.0f, l_fZ, l_fX }, { 0.0f, l_fZ, -l_fX }, { 0.0f, -l_fZ, l_fX }, { 0.0f, -l_fZ, -l_fX },
			{ l_fZ, l_fX, 0.0f }, { -l_fZ, l_fX, 0.0f }, { l_fZ, -l_fX, 0.0f }, { -l_fZ, -l_fX, 0.0f },
		};
		static uint32_t const Faces[20][3] =
		{
			{ 1, 0, 4 }, { 0, 9, 4 }, { 4, 9, 5 }, { 8, 4, 5 }, { 1, 4, 8 },
			{ 10, 1, 8 }, { 8, 3, 10 }, { 5, 3, 8 }, { 5, 2, 3 }, { 2, 7, 3 },
			{ 10, 3, 7 }, { 7, 6, 10 }, { 11, 6, 7 }, { 6, 11, 0 }, { 0, 1, 6 },
			{ 6, 1, 10 }, { 9, 0, 11 }, { 9, 11, 2 }, { 5, 9, 2 }, { 7, 2, 11 },
		};

		for ( float const * l_point : l_points )
		{
			l_submesh.AddPoint( l_point );
		}

		for ( uint32_t const * l_face : Faces )
		{
			l_submesh.AddFace( l_face[0], l_face[1], l_face[2], 0 );
		}

		for ( uint32_t i = 0; i < l_uiPasses; ++i )
		{
			_refine( l_submesh );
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
						Point< float, 3 > const & l_ptNormal = l_vertex.GetNormal();
						float l_fRho = l_ptNormal.GetLength();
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

	void Icosaedron::_refine( Submesh & p_submesh )
	{
		// Edge points are shared by the two faces of the edge: one per pair of point indices.
		std::unordered_map< uint64_t, uint32_t > l_mapEdges;
		auto l_edgePoint = [&p_submesh, &l_mapEdges]( Vertex const & p_a, Vertex const & p_b )
		{
			uint32_t l_uiLow = std::min( p_a.GetIndex(), p_b.GetIndex() );
			uint32_t l_uiHigh = std::max( p_a.GetIndex(), p_b.GetIndex() );
			uint64_t l_uiKey = ( uint64_t( l_uiLow ) << 32 ) | l_uiHigh;
			auto l_it = l_mapEdges.find( l_uiKey );

			if ( l_it == l_mapEdges.end() )
			{
				uint32_t l_uiIndex = p_submesh.GetNbPoints();
				p_submesh.AddPoint( ArcPoint( p_a.GetCoords(), p_b.GetCoords() ) );
				l_it = l_mapEdges.emplace( l_uiKey, l_uiIndex ).first;
			}

			return l_it->second;
		};

		for ( uint32_t g = 0; g < p_submesh.GetNbSmoothGroups(); ++g )
		{
			Submesh::SmoothingGroupPtr l_pGroup = p_submesh.GetSmoothGroup( g );
			SmoothingGroup::FacePtrArray l_arrayFaces;
			l_arrayFaces.swap( l_pGroup->GetFaces() );
			l_pGroup->GetFaces().reserve( l_arrayFaces.size() * 4 );

			for ( std::shared_ptr< Face > const & l_pFace : l_arrayFaces )
			{
				Face const & l_face = *l_pFace;
				Vertex const & l_a = l_face.GetVertex( 0 );
				Vertex const & l_b = l_face.GetVertex( 1 );
				Vertex const & l_c = l_face.GetVertex( 2 );
				uint32_t l_uiAB = l_edgePoint( l_a, l_b );
				uint32_t l_uiBC = l_edgePoint( l_b, l_c );
				uint32_t l_uiCA = l_edgePoint( l_a, l_c );
				uint32_t const l_faces[4][3] =
				{
					{ l_a.GetIndex(), l_uiAB, l_uiCA },
					{ l_b.GetIndex(), l_uiBC, l_uiAB },
					{ l_c.GetIndex(), l_uiCA, l_uiBC },
					{ l_uiAB, l_uiBC, l_uiCA },
				};

				for ( uint32_t const * l_indices : l_faces )
				{
					p_submesh.AddFace( l_indices[0], l_indices[1], l_indices[2], *l_pGroup );
				}
			}
		}
	}
}
