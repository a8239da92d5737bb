/*
 * Builds triangle meshes in double precision and refines them with OpenSubdiv, as a reference for
 * subdivision tests. The regular solids come from bare point lists through ShortestEdgeSolid,
 * SphereFrom splits and rounds such a solid, and Torus joins up a grid. OsdLoop takes any of these
 * meshes, narrows the positions to float and returns the refiner with the points of each level,
 * blended through OsdPoint.
 */
#pragma once

#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace TrivetTest
{
	//! A triangle mesh as plain positions and corner indices.
	struct TriangleMesh
	{
		std::vector< std::array< double, 3 > > m_points;
		// Indices into m_points; their order around the triangle sets which way the face looks.
		std::vector< std::array< uint32_t, 3 > > m_faces;
	};

	//! The convex solid on these points whose faces are the triangles of shortest edges, turned outwards
	//! (the tetrahedron, octahedron and icosahedron are such solids around the origin).
	inline TriangleMesh ShortestEdgeSolid( std::vector< std::array< double, 3 > > const & p_points )
	{
		TriangleMesh l_mesh;
		l_mesh.m_points = p_points;
		auto l_distance = [&p_points]( uint32_t a, uint32_t b )
		{
			double l_d = 0.0;

			for ( int k = 0; k < 3; ++k )
			{
				l_d += ( p_points[a][k] - p_points[b][k] ) * ( p_points[a][k] - p_points[b][k] );
			}

			return std::sqrt( l_d );
		};
		uint32_t const l_uiCount = uint32_t( p_points.size() );
		// Larger than any distance expected here; with fewer than two points it stays and no face
		// is made.
		double l_dShortest = 1.0e30;

		for ( uint32_t a = 0; a < l_uiCount; ++a )
		{
			for ( uint32_t b = a + 1; b < l_uiCount; ++b )
			{
				l_dShortest = std::min( l_dShortest, l_distance( a, b ) );
			}
		}

		// The tolerance absorbs rounding between edges equal in theory. It is far below the gap to
		// the next distance: the octahedron has edges of about 1.41 and diagonals of 2.
		auto l_isEdge = [&]( uint32_t a, uint32_t b ) { return l_distance( a, b ) < l_dShortest * 1.0001; };

		for ( uint32_t a = 0; a < l_uiCount; ++a )
		{
			for ( uint32_t b = a + 1; b < l_uiCount; ++b )
			{
				// With a < b < c each triple is tried once, so no face appears twice: 4 for the
				// tetrahedron, 8 for the octahedron, 20 for the icosahedron.
				for ( uint32_t c = b + 1; c < l_uiCount; ++c )
				{
					if ( l_isEdge( a, b ) && l_isEdge( b, c ) && l_isEdge( c, a ) )
					{
						std::array< double, 3 > const & l_a = p_points[a];
						std::array< double, 3 > const & l_b = p_points[b];
						std::array< double, 3 > const & l_c = p_points[c];
						double const l_u[3] = { l_b[0] - l_a[0], l_b[1] - l_a[1], l_b[2] - l_a[2] };
						double const l_v[3] = { l_c[0] - l_a[0], l_c[1] - l_a[1], l_c[2] - l_a[2] };
						double const l_n[3] = { l_u[1] * l_v[2] - l_u[2] * l_v[1], l_u[2] * l_v[0] - l_u[0] * l_v[2], l_u[0] * l_v[1] - l_u[1] * l_v[0] };
						// The sign of the normal times the sum of the corners, which points from
						// the origin towards the face's centre. The test is right only if the
						// origin lies inside the solid.
						bool const l_bOutwards = l_n[0] * ( l_a[0] + l_b[0] + l_c[0] ) + l_n[1] * ( l_a[1] + l_b[1] + l_c[1] ) + l_n[2] * ( l_a[2] + l_b[2] + l_c[2] ) > 0.0;
						// Swapping the last two corners reverses the winding and so the normal.
						l_mesh.m_faces.push_back( l_bOutwards ? std::array< uint32_t, 3 >{ a, b, c } : std::array< uint32_t, 3 >{ a, c, b } );
					}
				}
			}
		}

		return l_mesh;
	}

	inline TriangleMesh Tetrahedron()
	{
		// Every other corner of a cube, so all six distances are equal, at 2 * sqrt( 2 ).
		return ShortestEdgeSolid( { { 1.0, 1.0, 1.0 }, { 1.0, -1.0, -1.0 }, { -1.0, 1.0, -1.0 }, { -1.0, -1.0, 1.0 } } );
	}

	inline TriangleMesh Octahedron()
	{
		return ShortestEdgeSolid( { { 1.0, 0.0, 0.0 }, { -1.0, 0.0, 0.0 }, { 0.0, 1.0, 0.0 }, { 0.0, -1.0, 0.0 }, { 0.0, 0.0, 1.0 }, { 0.0, 0.0, -1.0 } } );
	}

	inline TriangleMesh Icosahedron()
	{
		double const l_dPhi = ( 1.0 + std::sqrt( 5.0 ) ) / 2.0;
		std::vector< std::array< double, 3 > > l_points;

		// The two signs of each value and three cyclic orders of (0, 1, phi) give 2 * 2 * 3 = 12
		// points, with edges of length 2.
		for ( double l_dA : { -1.0, 1.0 } )
		{
			for ( double l_dB : { -l_dPhi, l_dPhi } )
			{
				l_points.push_back( { 0.0, l_dA, l_dB } );
				l_points.push_back( { l_dA, l_dB, 0.0 } );
				l_points.push_back( { l_dB, 0.0, l_dA } );
			}
		}

		return ShortestEdgeSolid( l_points );
	}

	//! Each triangle split into four, the new points pushed onto the unit sphere, p_uiTimes times over.
	inline TriangleMesh SphereFrom( TriangleMesh p_mesh, uint32_t p_uiTimes )
	{
		// The point must not be the origin, whose length of zero would be divided by.
		auto l_normalise = []( std::array< double, 3 > p_point )
		{
			double const l_dLength = std::sqrt( p_point[0] * p_point[0] + p_point[1] * p_point[1] + p_point[2] * p_point[2] );
			return std::array< double, 3 >{ p_point[0] / l_dLength, p_point[1] / l_dLength, p_point[2] / l_dLength };
		};

		// The given points are moved as well, so the result lies on the unit sphere even when
		// p_uiTimes is 0.
		for ( std::array< double, 3 > & l_point : p_mesh.m_points )
		{
			l_point = l_normalise( l_point );
		}

		for ( uint32_t l_uiTime = 0; l_uiTime < p_uiTimes; ++l_uiTime )
		{
			// New for each round, as it holds midpoints of the current edges only. An icosahedron
			// goes from 12 points and 20 faces to 42 and 80, then to 162 and 320.
			std::map< std::pair< uint32_t, uint32_t >, uint32_t > l_midpoints;
			std::vector< std::array< uint32_t, 3 > > l_faces;
			auto l_midpoint = [&]( uint32_t a, uint32_t b )
			{
				// Two faces run their common edge in opposite directions; sorting the ends gives
				// both the same key, so they share one midpoint and the mesh stays closed.
				std::pair< uint32_t, uint32_t > const l_key( std::min( a, b ), std::max( a, b ) );
				auto l_it = l_midpoints.find( l_key );

				if ( l_it == l_midpoints.end() )
				{
					std::array< double, 3 > const & l_a = p_mesh.m_points[a];
					std::array< double, 3 > const & l_b = p_mesh.m_points[b];
					// The new point is computed in full before push_back may move the array, after
					// which l_a and l_b must not be used.
					p_mesh.m_points.push_back( l_normalise( { l_a[0] + l_b[0], l_a[1] + l_b[1], l_a[2] + l_b[2] } ) );
					l_it = l_midpoints.emplace( l_key, uint32_t( p_mesh.m_points.size() - 1 ) ).first;
				}

				return l_it->second;
			};

			for ( std::array< uint32_t, 3 > const & l_face : p_mesh.m_faces )
			{
				uint32_t const l_ab = l_midpoint( l_face[0], l_face[1] );
				uint32_t const l_bc = l_midpoint( l_face[1], l_face[2] );
				uint32_t const l_ca = l_midpoint( l_face[2], l_face[0] );
				// Three corner triangles, then the middle one, each wound like the parent so that
				// they still face outwards.
				l_faces.push_back( { l_face[0], l_ab, l_ca } );
				l_faces.push_back( { l_ab, l_face[1], l_bc } );
				l_faces.push_back( { l_bc, l_face[2], l_ca } );
				l_faces.push_back( { l_ab, l_bc, l_ca } );
			}

			// The new faces replace the old ones only after the loop, which is still reading
			// m_faces.
			p_mesh.m_faces.swap( l_faces );
		}

		return p_mesh;
	}

	//! A torus of p_uiAround x p_uiAcross quads, two triangles each, turned outwards.
	inline TriangleMesh Torus( uint32_t p_uiAround, uint32_t p_uiAcross )
	{
		TriangleMesh l_mesh;
		double const l_dTwoPi = 2.0 * 3.14159265358979323846;

		for ( uint32_t i = 0; i < p_uiAround; ++i )
		{
			double const l_dU = l_dTwoPi * double( i ) / double( p_uiAround );

			for ( uint32_t j = 0; j < p_uiAcross; ++j )
			{
				double const l_dV = l_dTwoPi * double( j ) / double( p_uiAcross );
				// The tube has radius 0.5 around a circle of radius 2, so this runs from 1.5 to
				// 2.5.
				double const l_dRing = 2.0 + 0.5 * std::cos( l_dV );
				l_mesh.m_points.push_back( { l_dRing * std::cos( l_dU ), l_dRing * std::sin( l_dU ), 0.5 * std::sin( l_dV ) } );
			}
		}

		for ( uint32_t i = 0; i < p_uiAround; ++i )
		{
			for ( uint32_t j = 0; j < p_uiAcross; ++j )
			{
				// Point (i, j) has index i * p_uiAcross + j, and the modulo joins the last row and
				// column to the first. In a 4 x 3 torus, i = 3 and j = 2 give corners 11, 2, 0 and
				// 9. Both counts must be at least 3, or neighbours coincide.
				uint32_t const l_a = i * p_uiAcross + j;
				uint32_t const l_b = ( ( i + 1 ) % p_uiAround ) * p_uiAcross + j;
				uint32_t const l_c = ( ( i + 1 ) % p_uiAround ) * p_uiAcross + ( j + 1 ) % p_uiAcross;
				uint32_t const l_d = i * p_uiAcross + ( j + 1 ) % p_uiAcross;
				l_mesh.m_faces.push_back( { l_a, l_b, l_c } );
				l_mesh.m_faces.push_back( { l_a, l_c, l_d } );
			}
		}

		return l_mesh;
	}

	//! A point for the oracle's primvar interpolation.
	struct OsdPoint
	{
		float m_coords[3];

		// Clear and AddWithWeight are what PrimvarRefiner's templates call: each destination point
		// is cleared, then gathers its weighted sources.
		void Clear( void * = nullptr )
		{
			m_coords[0] = m_coords[1] = m_coords[2] = 0.0f;
		}

		void AddWithWeight( OsdPoint const & p_source, float p_fWeight )
		{
			m_coords[0] += p_fWeight * p_source.m_coords[0];
			m_coords[1] += p_fWeight * p_source.m_coords[1];
			m_coords[2] += p_fWeight * p_source.m_coords[2];
		}
	};

	//! OpenSubdiv's uniform Loop refinement of a mesh: its refiner and the positions of every level, level
	//! by level in one array.
	struct OsdRefinement
	{
		// Kept beside the points so that callers can ask for the edges and vertex counts of each
		// level.
		std::unique_ptr< OpenSubdiv::Far::TopologyRefiner > m_pRefiner;
		std::vector< OsdPoint > m_points;
		//! Where each level's points start in m_points.
		std::vector< size_t > m_firsts;
	};

	inline OsdRefinement OsdLoop( TriangleMesh const & p_mesh, int p_iLevels, bool p_bFullTopology )
	{
		using namespace OpenSubdiv;
		typedef Far::TopologyDescriptor Descriptor;
		std::vector< int > l_arrayCounts( p_mesh.m_faces.size(), 3 );
		std::vector< int > l_arrayIndices;
		l_arrayIndices.reserve( 3 * p_mesh.m_faces.size() );

		for ( std::array< uint32_t, 3 > const & l_face : p_mesh.m_faces )
		{
			l_arrayIndices.insert( l_arrayIndices.end(), { int( l_face[0] ), int( l_face[1] ), int( l_face[2] ) } );
		}

		Descriptor l_descriptor;
		l_descriptor.numVertices = int( p_mesh.m_points.size() );
		l_descriptor.numFaces = int( p_mesh.m_faces.size() );
		// The descriptor holds bare pointers, so both vectors must live until Create has built the
		// refiner.
		l_descriptor.numVertsPerFace = l_arrayCounts.data();
		l_descriptor.vertIndicesPerFace = l_arrayIndices.data();
		Sdc::Options l_options;
		// Affects open meshes only: boundary edges follow their own curve, and corners are not
		// pinned.
		l_options.SetVtxBoundaryInterpolation( Sdc::Options::VTX_BOUNDARY_EDGE_ONLY );
		OsdRefinement l_result;
		l_result.m_pRefiner.reset( Far::TopologyRefinerFactory< Descriptor >::Create( l_descriptor, Far::TopologyRefinerFactory< Descriptor >::Options( Sdc::SCHEME_LOOP, l_options ) ) );
		Far::TopologyRefiner::UniformOptions l_uniform( p_iLevels );
		// Must be set before RefineUniform; when false, the last level may lack relations that
		// interpolation does not need.
		l_uniform.fullTopologyInLastLevel = p_bFullTopology;
		l_result.m_pRefiner->RefineUniform( l_uniform );
		// The total includes level 0, the input itself, whose points are copied into the front of
		// the array next.
		l_result.m_points.resize( size_t( l_result.m_pRefiner->GetNumVerticesTotal() ) );

		for ( size_t i = 0; i < p_mesh.m_points.size(); ++i )
		{
			for ( int k = 0; k < 3; ++k )
			{
				l_result.m_points[i].m_coords[k] = float( p_mesh.m_points[i][k] );
			}
		}

		Far::PrimvarRefiner l_primvars( *l_result.m_pRefiner );
		size_t l_uiFirst = 0;
		l_result.m_firsts.push_back( 0 );

		// Levels must go upwards, since each is interpolated from the one before. For a
		// tetrahedron they have 4, 10 and 34 points, so with two levels m_firsts is 0, 4, 14 and
		// m_points holds 48.
		for ( int l_iLevel = 1; l_iLevel <= p_iLevels; ++l_iLevel )
		{
			OsdPoint * l_pSource = &l_result.m_points[l_uiFirst];
			l_uiFirst += size_t( l_result.m_pRefiner->GetLevel( l_iLevel - 1 ).GetNumVertices() );
			OsdPoint * l_pDestination = &l_result.m_points[l_uiFirst];
			l_primvars.Interpolate( l_iLevel, l_pSource, l_pDestination );
			l_result.m_firsts.push_back( l_uiFirst );
		}

		return l_result;
	}
}
