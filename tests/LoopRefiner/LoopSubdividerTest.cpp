#include "LoopRefiner/LoopMeshes.h"

#include "Trivet3D/main/DividerPlugin.h"
#include "Trivet3D/main/PluginBase.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/main/Version.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/IdPoint.h"
#include "Trivet3D/scene/SmoothingGroup.h"
#include "Trivet3D/scene/Subdivider.h"
#include "Trivet3D/scene/Submesh.h"
#include "Trivet3D/scene/Vertex.h"

#include "support/LogCapture.h"
#include "support/RecordingBackend.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using Trivet3D::Face;
using Trivet3D::Submesh;
using Trivet3D::Subdivider;
using TrivetTest::TriangleMesh;
typedef Trivet::Math::Point< float, 3 > P3;
typedef Trivet::Math::Point< float, 2 > P2;
typedef std::array< uint32_t, 3 > Triangle;
typedef std::array< double, 3 > D3;

namespace
{
	//! What a submesh holds: its point positions, and its faces (group after group) as point indices with
	//! their texture coordinates.
	struct Snapshot
	{
		std::vector< D3 > m_points;
		std::vector< Triangle > m_faces;
		std::vector< std::array< std::array< float, 2 >, 3 > > m_texCoords;
	};

	Snapshot Take( Submesh const & p_submesh )
	{
		Snapshot l_result;

		for ( auto const & l_pPoint : p_submesh.GetPoints() )
		{
			l_result.m_points.push_back( { ( *l_pPoint )[0], ( *l_pPoint )[1], ( *l_pPoint )[2] } );
		}

		for ( auto const & l_pGroup : p_submesh.GetSmoothGroups() )
		{
			for ( auto const & l_pFace : l_pGroup->GetFaces() )
			{
				Face const & l_face = *l_pFace;
				Triangle l_triangle{};
				std::array< std::array< float, 2 >, 3 > l_uvs{};

				for ( uint32_t k = 0; k < 3; ++k )
				{
					l_triangle[k] = l_face.GetVertex( k ).GetIndex();
					l_uvs[k] = { l_face.GetVertex( k ).GetTexCoord()[0], l_face.GetVertex( k ).GetTexCoord()[1] };
				}

				l_result.m_faces.push_back( l_triangle );
				l_result.m_texCoords.push_back( l_uvs );
			}
		}

		return l_result;
	}

	//! Every face corner at the position of its point.
	void ExpectCornersOnPoints( Submesh const & p_submesh )
	{
		for ( auto const & l_pGroup : p_submesh.GetSmoothGroups() )
		{
			for ( auto const & l_pFace : l_pGroup->GetFaces() )
			{
				for ( uint32_t k = 0; k < 3; ++k )
				{
					Trivet3D::Vertex const & l_vertex = static_cast< Face const & >( *l_pFace ).GetVertex( k );
					ASSERT_LT( l_vertex.GetIndex(), p_submesh.GetNbPoints() );
					EXPECT_EQ( static_cast< P3 const & >( *p_submesh.GetPoint( l_vertex.GetIndex() ) ), l_vertex.GetCoords() );
				}
			}
		}
	}

	void ExpectNear( D3 const & p_expected, D3 const & p_actual, double p_dTolerance )
	{
		for ( int k = 0; k < 3; ++k )
		{
			EXPECT_NEAR( p_expected[k], p_actual[k], p_dTolerance ) << "component " << k;
		}
	}

	std::shared_ptr< Submesh > ToSubmesh( TriangleMesh const & p_mesh )
	{
		std::shared_ptr< Submesh > l_pReturn = std::make_shared< Submesh >( 1 );

		for ( D3 const & l_point : p_mesh.m_points )
		{
			l_pReturn->AddPoint( float( l_point[0] ), float( l_point[1] ), float( l_point[2] ) );
		}

		for ( Triangle const & l_face : p_mesh.m_faces )
		{
			EXPECT_TRUE( l_pReturn->AddFace( l_face[0], l_face[1], l_face[2], 0u ) );
		}

		return l_pReturn;
	}

	//! Loop's weight of a point against its n neighbours, in double precision.
	double LoopWeight( uint32_t p_uiValence )
	{
		double const l_dTerm = 3.0 + 2.0 * std::cos( 2.0 * 3.14159265358979323846 / double( p_uiValence ) );
		double const l_dT = 1.25 - l_dTerm * l_dTerm / 32.0;
		return ( 1.0 - l_dT ) * double( p_uiValence ) / l_dT;
	}

	//! The position a point of weight w moves to around the centre c, from its own position and its
	//! neighbours': c + (w (P - c) + sum (Q - c)) / (n + w).
	D3 Averaged( double p_dWeight, D3 const & p_centre, D3 const & p_point, std::vector< D3 > const & p_neighbours )
	{
		D3 l_result{};

		for ( int k = 0; k < 3; ++k )
		{
			double l_dSum = p_dWeight * ( p_point[k] - p_centre[k] );

			for ( D3 const & l_neighbour : p_neighbours )
			{
				l_dSum += l_neighbour[k] - p_centre[k];
			}

			l_result[k] = p_centre[k] + l_dSum / ( double( p_neighbours.size() ) + p_dWeight );
		}

		return l_result;
	}

	D3 Mid( D3 const & p_a, D3 const & p_b )
	{
		return { ( p_a[0] + p_b[0] ) / 2.0, ( p_a[1] + p_b[1] ) / 2.0, ( p_a[2] + p_b[2] ) / 2.0 };
	}

	/*!
	Checks the faces of a pass against those before it (face f gives faces 4f to 4f + 3: (A, mAB, mCA),
	(mAB, B, mBC), (mBC, C, mCA), (mAB, mBC, mCA), new points numbered in the order the edges AB, BC, CA of
	the faces are first met) and maps the points after it to the oracle's points of the next level: an
	old point to the oracle's point of that point, a midpoint to the oracle's point of that edge.
	*/
	std::vector< int > MapLevel( OpenSubdiv::Far::TopologyLevel const & p_parent, std::vector< int > const & p_parentMap, std::vector< Triangle > const & p_before, std::vector< Triangle > const & p_after, size_t p_uiPointsAfter )
	{
		std::vector< int > l_result( p_uiPointsAfter, -1 );
		EXPECT_EQ( 4 * p_before.size(), p_after.size() );

		if ( p_after.size() != 4 * p_before.size() )
		{
			return l_result;
		}

		for ( size_t i = 0; i < p_parentMap.size(); ++i )
		{
			l_result[i] = p_parentMap[i];
		}

		uint32_t l_uiNextPoint = uint32_t( p_parentMap.size() );

		for ( size_t f = 0; f < p_before.size(); ++f )
		{
			SCOPED_TRACE( "face " + std::to_string( f ) );
			Triangle const & l_face = p_before[f];
			Triangle const * l_pChildren = &p_after[4 * f];
			uint32_t const l_ab = l_pChildren[0][1];
			uint32_t const l_ca = l_pChildren[0][2];
			uint32_t const l_bc = l_pChildren[1][2];
			EXPECT_EQ( ( Triangle{ l_face[0], l_ab, l_ca } ), l_pChildren[0] );
			EXPECT_EQ( ( Triangle{ l_ab, l_face[1], l_bc } ), l_pChildren[1] );
			EXPECT_EQ( ( Triangle{ l_bc, l_face[2], l_ca } ), l_pChildren[2] );
			EXPECT_EQ( ( Triangle{ l_ab, l_bc, l_ca } ), l_pChildren[3] );
			std::array< std::array< uint32_t, 3 >, 3 > const l_edges{ { { l_face[0], l_face[1], l_ab }, { l_face[1], l_face[2], l_bc }, { l_face[2], l_face[0], l_ca } } };

			for ( std::array< uint32_t, 3 > const & l_edge : l_edges )
			{
				int const l_iEdge = p_parent.FindEdge( p_parentMap[l_edge[0]], p_parentMap[l_edge[1]] );
				int const l_iExpected = p_parent.GetNumVertices() + l_iEdge;
				EXPECT_GE( l_iEdge, 0 );
				EXPECT_GE( l_edge[2], p_parentMap.size() );

				if ( l_edge[2] >= l_result.size() )
				{
					ADD_FAILURE() << "midpoint " << l_edge[2] << " beyond the " << l_result.size() << " points";
				}
				else if ( l_result[l_edge[2]] < 0 )
				{
					EXPECT_EQ( l_uiNextPoint, l_edge[2] ) << "midpoints are numbered as their edges are first met";
					l_uiNextPoint = std::max( l_uiNextPoint, l_edge[2] ) + 1;
					l_result[l_edge[2]] = l_iExpected;
				}
				else
				{
					EXPECT_EQ( l_result[l_edge[2]], l_iExpected ) << "an edge's two faces share its midpoint";
				}
			}
		}

		EXPECT_EQ( p_uiPointsAfter, l_uiNextPoint );
		return l_result;
	}

	struct ClosedCase
	{
		char const * m_szName;
		std::function< TriangleMesh() > m_mesh;
		D3 m_centre;
	};

	std::ostream & operator<<( std::ostream & p_stream, ClosedCase const & p_case )
	{
		return p_stream << p_case.m_szName;
	}

	//! A root with the recording back-end and the divider plug-in loaded by name from the binary folder.
	class LoopSubdivider : public ::testing::Test
	{
	protected:
		void SetUp()override
		{
			m_pRoot = std::make_unique< TrivetTest::RecordingRoot >();
			m_pPlugin = std::dynamic_pointer_cast< Trivet3D::DividerPlugin >( m_pRoot->GetRoot().LoadPlugin( Trivet3D::PluginBase::eDivider, Trivet::Utils::Path( "LoopRefiner" ), Trivet::Utils::Path( TrivetTest::BinaryFolder() ) ) );
			ASSERT_TRUE( m_pPlugin );
			m_log.Clear();
		}

		void TearDown()override
		{
			m_pPlugin.reset();
			m_pRoot.reset();
		}

		std::shared_ptr< Subdivider > Divider( std::shared_ptr< Submesh > const & p_pSubmesh )
		{
			return std::shared_ptr< Subdivider >( m_pPlugin->CreateDivider( p_pSubmesh.get() ) );
		}

		static void Pass( std::shared_ptr< Submesh > const & p_pSubmesh, std::shared_ptr< Subdivider > const & p_pDivider, D3 const & p_centre = D3{} )
		{
			P3 const l_centre{ float( p_centre[0] ), float( p_centre[1] ), float( p_centre[2] ) };
			p_pSubmesh->Subdivide( p_pDivider, &l_centre, false, false );
		}

		std::vector< std::string > Errors()const
		{
			std::vector< std::string > l_result;

			for ( std::string const & l_strLine : m_log.Messages() )
			{
				if ( l_strLine.rfind( "***ERROR*** ", 0 ) == 0 )
				{
					l_result.push_back( l_strLine );
				}
			}

			return l_result;
		}

	protected:
		TrivetTest::LogCapture m_log;
		std::unique_ptr< TrivetTest::RecordingRoot > m_pRoot;
		std::shared_ptr< Trivet3D::DividerPlugin > m_pPlugin;
	};

	class LoopSubdividerClosed : public LoopSubdivider, public ::testing::WithParamInterface< ClosedCase >
	{
	};
}

// The plug-in shows its two entry points and nothing else of its own; it asks for the engine's version.
TEST_F( LoopSubdivider, EntryPoints )
{
	EXPECT_EQ( Trivet3D::PluginBase::eDivider, m_pPlugin->GetType() );
	Trivet3D::Version l_version( 9, 9 );
	m_pPlugin->GetRequiredVersion( l_version );
	EXPECT_EQ( 0, l_version.GetMajor() );
	EXPECT_EQ( 6, l_version.GetMinor() );
	void * l_pHandle = dlopen( ( TrivetTest::BinaryFolder() + "/LoopRefiner.so" ).c_str(), RTLD_NOW | RTLD_NOLOAD );
	ASSERT_NE( nullptr, l_pHandle );
	EXPECT_NE( nullptr, dlsym( l_pHandle, "CreateDivider" ) );
	EXPECT_NE( nullptr, dlsym( l_pHandle, "GetRequiredVersion" ) );
	// The divider's constructor and its weight function stay inside the library.
	EXPECT_EQ( nullptr, dlsym( l_pHandle, "_ZN8Trivet3D14LoopSubdividerC1EPNS_7SubmeshE" ) );
	EXPECT_EQ( nullptr, dlsym( l_pHandle, "_ZN8Trivet3D14LoopSubdivider6WeightEj" ) );
	dlclose( l_pHandle );

	std::shared_ptr< Submesh > l_pSubmesh = ToSubmesh( TrivetTest::Tetrahedron() );
	std::shared_ptr< Subdivider > l_pDivider = Divider( l_pSubmesh );
	ASSERT_TRUE( l_pDivider );
	EXPECT_EQ( l_pSubmesh.get(), l_pDivider->GetSubmesh() );
}

// One and two passes (the second by the same divider) on closed meshes, against OpenSubdiv's Loop
// refinement: the faces and midpoints in their order, every position within 1e-5.
TEST_P( LoopSubdividerClosed, MatchesOpenSubdiv )
{
	ClosedCase const & l_case = GetParam();
	TriangleMesh const l_mesh = l_case.m_mesh();
	TrivetTest::OsdRefinement const l_oracle = TrivetTest::OsdLoop( l_mesh, 2, false );
	std::shared_ptr< Submesh > l_pSubmesh = ToSubmesh( l_mesh );
	std::shared_ptr< Subdivider > l_pDivider = Divider( l_pSubmesh );
	std::vector< Triangle > l_faces = Take( *l_pSubmesh ).m_faces;
	std::vector< int > l_map( l_mesh.m_points.size() );

	for ( size_t i = 0; i < l_map.size(); ++i )
	{
		l_map[i] = int( i );
	}

	for ( int l_iLevel = 1; l_iLevel <= 2; ++l_iLevel )
	{
		SCOPED_TRACE( "level " + std::to_string( l_iLevel ) );
		size_t const l_uiEdges = size_t( l_oracle.m_pRefiner->GetLevel( l_iLevel - 1 ).GetNumEdges() );
		size_t const l_uiPointsBefore = l_pSubmesh->GetNbPoints();
		Pass( l_pSubmesh, l_pDivider, l_case.m_centre );
		Snapshot const l_after = Take( *l_pSubmesh );
		ASSERT_EQ( l_uiPointsBefore + l_uiEdges, l_after.m_points.size() );
		ASSERT_EQ( size_t( l_oracle.m_pRefiner->GetLevel( l_iLevel ).GetNumVertices() ), l_after.m_points.size() );
		l_map = MapLevel( l_oracle.m_pRefiner->GetLevel( l_iLevel - 1 ), l_map, l_faces, l_after.m_faces, l_after.m_points.size() );
		ExpectCornersOnPoints( *l_pSubmesh );

		for ( size_t i = 0; i < l_map.size(); ++i )
		{
			ASSERT_GE( l_map[i], 0 );
			TrivetTest::OsdPoint const & l_expected = l_oracle.m_points[l_oracle.m_firsts[size_t( l_iLevel )] + size_t( l_map[i] )];
			SCOPED_TRACE( "point " + std::to_string( i ) );
			ExpectNear( { l_expected.m_coords[0], l_expected.m_coords[1], l_expected.m_coords[2] }, l_after.m_points[i], 1e-5 );
		}

		l_faces = l_after.m_faces;
	}
}

INSTANTIATE_TEST_SUITE_P( , LoopSubdividerClosed, ::testing::Values(
	ClosedCase{ "Tetrahedron", &TrivetTest::Tetrahedron, D3{ 0.0, 0.0, 0.0 } },
	ClosedCase{ "Octahedron", &TrivetTest::Octahedron, D3{ 0.0, 0.0, 0.0 } },
	ClosedCase{ "Icosahedron", &TrivetTest::Icosahedron, D3{ 0.0, 0.0, 0.0 } },
	ClosedCase{ "IcosahedronOffCentre", &TrivetTest::Icosahedron, D3{ 0.75, -0.5, 1.25 } },
	ClosedCase{ "Sphere", []() { return TrivetTest::SphereFrom( TrivetTest::Icosahedron(), 2 ); }, D3{ 0.0, 0.0, 0.0 } } ),
	[]( ::testing::TestParamInfo< ClosedCase > const & p_info ) { return std::string( p_info.param.m_szName ); } );

// One triangle: four faces on six points, corners of valence 2 and midpoints of valence 4 averaged
// around an off-origin centre, texture coordinates at the face's own midpoints.
TEST_F( LoopSubdivider, OneTriangle )
{
	D3 const l_a{ 0.0, 0.0, 0.0 };
	D3 const l_b{ 1.0, 0.0, 0.0 };
	D3 const l_c{ 0.0, 1.0, 0.5 };
	D3 const l_centre{ 0.25, 0.5, -1.0 };
	std::shared_ptr< Submesh > l_pSubmesh = ToSubmesh( TriangleMesh{ { l_a, l_b, l_c }, { { 0, 1, 2 } } } );
	l_pSubmesh->GetSmoothGroup( 0 )->GetFace( 0 )->SetTextureCoords( P2( 0.0f, 0.0f ), P2( 1.0f, 0.0f ), P2( 0.0f, 1.0f ) );
	Pass( l_pSubmesh, Divider( l_pSubmesh ), l_centre );
	Snapshot const l_after = Take( *l_pSubmesh );

	ASSERT_EQ( 6u, l_after.m_points.size() );
	EXPECT_EQ( ( std::vector< Triangle >{ { 0, 3, 5 }, { 3, 1, 4 }, { 4, 2, 5 }, { 3, 4, 5 } } ), l_after.m_faces );
	D3 const l_ab = Mid( l_a, l_b );
	D3 const l_bc = Mid( l_b, l_c );
	D3 const l_ca = Mid( l_c, l_a );
	double const l_dW2 = -0.358974;
	double const l_dW4 = 0.129032;
	std::vector< D3 > const l_expected
	{
		Averaged( l_dW2, l_centre, l_a, { l_ab, l_ca } ),
		Averaged( l_dW2, l_centre, l_b, { l_ab, l_bc } ),
		Averaged( l_dW2, l_centre, l_c, { l_bc, l_ca } ),
		Averaged( l_dW4, l_centre, l_ab, { l_a, l_b, l_bc, l_ca } ),
		Averaged( l_dW4, l_centre, l_bc, { l_b, l_c, l_ab, l_ca } ),
		Averaged( l_dW4, l_centre, l_ca, { l_c, l_a, l_ab, l_bc } ),
	};

	for ( size_t i = 0; i < 6; ++i )
	{
		SCOPED_TRACE( "point " + std::to_string( i ) );
		ExpectNear( l_expected[i], l_after.m_points[i], 1e-6 );
	}

	typedef std::array< std::array< float, 2 >, 3 > Uvs;
	EXPECT_EQ( ( Uvs{ { { 0.0f, 0.0f }, { 0.5f, 0.0f }, { 0.0f, 0.5f } } } ), l_after.m_texCoords[0] );
	EXPECT_EQ( ( Uvs{ { { 0.5f, 0.0f }, { 1.0f, 0.0f }, { 0.5f, 0.5f } } } ), l_after.m_texCoords[1] );
	EXPECT_EQ( ( Uvs{ { { 0.5f, 0.5f }, { 0.0f, 1.0f }, { 0.0f, 0.5f } } } ), l_after.m_texCoords[2] );
	EXPECT_EQ( ( Uvs{ { { 0.5f, 0.0f }, { 0.5f, 0.5f }, { 0.0f, 0.5f } } } ), l_after.m_texCoords[3] );
	ExpectCornersOnPoints( *l_pSubmesh );
}

// Two triangles on one edge share its midpoint, made by the first; it has six neighbours and lands at
// (3 A + 3 B + C + D) / 8; each face gives it the mean of its own corners' texture coordinates.
TEST_F( LoopSubdivider, SharedEdgeGivesOneMidpoint )
{
	std::vector< D3 > const l_points{ { 0.0, 0.0, 0.0 }, { 1.0, 0.0, 0.4 }, { 1.0, 1.0, 0.0 }, { 0.0, 1.0, -0.2 } };
	std::shared_ptr< Submesh > l_pSubmesh = ToSubmesh( TriangleMesh{ l_points, { { 0, 1, 2 }, { 0, 2, 3 } } } );
	l_pSubmesh->GetSmoothGroup( 0 )->GetFace( 0 )->SetTextureCoords( P2( 0.0f, 0.0f ), P2( 1.0f, 0.0f ), P2( 1.0f, 1.0f ) );
	l_pSubmesh->GetSmoothGroup( 0 )->GetFace( 1 )->SetTextureCoords( P2( 0.25f, 0.0f ), P2( 1.0f, 0.5f ), P2( 0.0f, 1.0f ) );
	Pass( l_pSubmesh, Divider( l_pSubmesh ) );
	Snapshot const l_after = Take( *l_pSubmesh );

	ASSERT_EQ( 9u, l_after.m_points.size() );
	EXPECT_EQ( ( std::vector< Triangle >{ { 0, 4, 6 }, { 4, 1, 5 }, { 5, 2, 6 }, { 4, 5, 6 }, { 0, 6, 8 }, { 6, 2, 7 }, { 7, 3, 8 }, { 6, 7, 8 } } ), l_after.m_faces );
	D3 l_expected{};

	for ( int k = 0; k < 3; ++k )
	{
		l_expected[k] = ( 3.0 * l_points[0][k] + 3.0 * l_points[2][k] + l_points[1][k] + l_points[3][k] ) / 8.0;
	}

	ExpectNear( l_expected, l_after.m_points[6], 1e-6 );
	// Midpoint 6 in the first face's first child and in the second face's first child.
	EXPECT_EQ( ( std::array< float, 2 >{ 0.5f, 0.5f } ), l_after.m_texCoords[0][2] );
	EXPECT_EQ( ( std::array< float, 2 >{ 0.625f, 0.25f } ), l_after.m_texCoords[4][1] );
}

// A third face on an edge gets the same midpoint as the first two.
TEST_F( LoopSubdivider, ThirdFaceOnAnEdge )
{
	std::vector< D3 > const l_points{ { 0.0, 0.0, 0.0 }, { 1.0, 0.0, 0.0 }, { 0.5, 1.0, 0.0 }, { 0.5, -1.0, 0.0 }, { 0.5, 0.0, 1.0 } };
	std::shared_ptr< Submesh > l_pSubmesh = ToSubmesh( TriangleMesh{ l_points, { { 0, 1, 2 }, { 1, 0, 3 }, { 0, 1, 4 } } } );
	Pass( l_pSubmesh, Divider( l_pSubmesh ) );
	Snapshot const l_after = Take( *l_pSubmesh );

	ASSERT_EQ( 12u, l_after.m_points.size() );
	ASSERT_EQ( 12u, l_after.m_faces.size() );

	for ( size_t f = 0; f < 3; ++f )
	{
		SCOPED_TRACE( "face " + std::to_string( f ) );
		EXPECT_EQ( 5u, l_after.m_faces[4 * f][1] );
	}

	ExpectCornersOnPoints( *l_pSubmesh );
}

// The weight of a point against its n neighbours (the table up to 20, the formula beyond): the centre of
// a fan of n triangles has n neighbours after the split.
TEST_F( LoopSubdivider, WeightsByValence )
{
	for ( uint32_t l_uiValence : { 3u, 4u, 5u, 6u, 7u, 8u, 10u, 12u, 15u, 19u, 20u, 21u, 24u, 40u } )
	{
		SCOPED_TRACE( "valence " + std::to_string( l_uiValence ) );
		TriangleMesh l_fan;
		l_fan.m_points.push_back( { 0.0, 0.0, 1.0 } );

		for ( uint32_t i = 0; i < l_uiValence; ++i )
		{
			double const l_dAngle = 2.0 * 3.14159265358979323846 * double( i ) / double( l_uiValence );
			l_fan.m_points.push_back( { std::cos( l_dAngle ), std::sin( l_dAngle ), 0.0 } );
			l_fan.m_faces.push_back( { 0u, 1u + i, 1u + ( i + 1 ) % l_uiValence } );
		}

		std::shared_ptr< Submesh > l_pSubmesh = ToSubmesh( l_fan );
		Pass( l_pSubmesh, Divider( l_pSubmesh ) );
		// The midpoints (P + R) / 2 of the spokes average to P / 2.
		double const l_dWeight = LoopWeight( l_uiValence );
		double const l_dHeight = ( l_dWeight + double( l_uiValence ) / 2.0 ) / ( l_dWeight + double( l_uiValence ) );
		ExpectNear( { 0.0, 0.0, l_dHeight }, Take( *l_pSubmesh ).m_points[0], 1e-5 );
	}
}

// Points that no face uses keep their positions, with faces elsewhere or none at all.
TEST_F( LoopSubdivider, UnusedPointsStay )
{
	std::vector< D3 > const l_points{ { 0.0, 0.0, 0.0 }, { 1.0, 0.0, 0.0 }, { 0.0, 1.0, 0.0 }, { 5.0, 6.0, 7.0 }, { -3.0, 2.5, 0.125 } };
	struct Case
	{
		char const * m_szName;
		std::vector< Triangle > m_faces;
		size_t m_uiPointsAfter;
		size_t m_uiFacesAfter;
	};

	for ( Case const & l_case : { Case{ "beside a face", { { 0, 1, 2 } }, 8, 4 }, Case{ "no face", {}, 5, 0 } } )
	{
		SCOPED_TRACE( l_case.m_szName );
		std::shared_ptr< Submesh > l_pSubmesh = ToSubmesh( TriangleMesh{ l_points, l_case.m_faces } );
		Pass( l_pSubmesh, Divider( l_pSubmesh ), D3{ 1.0, 1.0, 1.0 } );
		Snapshot const l_after = Take( *l_pSubmesh );
		ASSERT_EQ( l_case.m_uiPointsAfter, l_after.m_points.size() );
		EXPECT_EQ( l_case.m_uiFacesAfter, l_after.m_faces.size() );
		EXPECT_EQ( l_points[3], l_after.m_points[3] );
		EXPECT_EQ( l_points[4], l_after.m_points[4] );
		EXPECT_TRUE( Errors().empty() );
	}
}

// A submesh without points, or with a face on a point it does not have, is refused with an error and
// left as it was, directly or on a thread.
TEST_F( LoopSubdivider, BadSubmeshesRefused )
{
	struct Case
	{
		char const * m_szName;
		std::function< std::shared_ptr< Submesh >() > m_build;
		char const * m_szError;
	};

	std::vector< Case > const l_cases
	{
		{ "no points", []() { return std::make_shared< Submesh >( 1 ); },
			"***ERROR*** LoopSubdivider :: Subdivide - The submesh has no points, it is not divided" },
		{ "corner index too high", []()
			{
				std::shared_ptr< Submesh > l_pSubmesh = ToSubmesh( TrivetTest::Tetrahedron() );
				l_pSubmesh->GetSmoothGroup( 0 )->GetFace( 2 )->GetVertex( 1 ).SetIndex( 7 );
				return l_pSubmesh;
			},
			"***ERROR*** LoopSubdivider :: Subdivide - Face 2 of smoothing group 0 uses point 7 of a submesh of 4 points, it is not divided" },
		{ "points taken away", []()
			{
				std::shared_ptr< Submesh > l_pSubmesh = ToSubmesh( TrivetTest::Octahedron() );
				Submesh::IdPointPtrArray l_points = l_pSubmesh->GetPoints();
				l_points.resize( 5 );
				l_pSubmesh->SetPoints( l_points );
				return l_pSubmesh;
			},
			nullptr },
	};

	for ( Case const & l_case : l_cases )
	{
		for ( bool l_bThreaded : { false, true } )
		{
			SCOPED_TRACE( std::string( l_case.m_szName ) + ( l_bThreaded ? ", threaded" : ", direct" ) );
			std::shared_ptr< Submesh > l_pSubmesh = l_case.m_build();
			Snapshot const l_before = Take( *l_pSubmesh );
			std::shared_ptr< Subdivider > l_pDivider = Divider( l_pSubmesh );
			m_log.Clear();
			P3 const l_centre( 0.0f, 0.0f, 0.0f );
			l_pSubmesh->Subdivide( l_pDivider, &l_centre, false, l_bThreaded );
			l_pDivider->WaitForThread();
			std::vector< std::string > const l_errors = Errors();
			ASSERT_EQ( 1u, l_errors.size() );

			if ( l_case.m_szError )
			{
				EXPECT_EQ( l_case.m_szError, l_errors[0] );
			}
			else
			{
				// The first face on a point beyond the first five.
				EXPECT_EQ( 0u, l_errors[0].find( "***ERROR*** LoopSubdivider :: Subdivide - Face " ) ) << l_errors[0];
				EXPECT_NE( std::string::npos, l_errors[0].find( " of a submesh of 5 points, it is not divided" ) ) << l_errors[0];
			}

			Snapshot const l_after = Take( *l_pSubmesh );
			EXPECT_EQ( l_before.m_points, l_after.m_points );
			EXPECT_EQ( l_before.m_faces, l_after.m_faces );
		}
	}
}

// A threaded pass gives what a direct one gives, point for point and face for face, over two passes.
TEST_F( LoopSubdivider, ThreadedEqualsDirect )
{
	TriangleMesh const l_mesh = TrivetTest::SphereFrom( TrivetTest::Icosahedron(), 1 );
	std::shared_ptr< Submesh > l_pDirect = ToSubmesh( l_mesh );
	std::shared_ptr< Submesh > l_pThreaded = ToSubmesh( l_mesh );
	std::shared_ptr< Subdivider > l_pDirectDivider = Divider( l_pDirect );
	std::shared_ptr< Subdivider > l_pThreadedDivider = Divider( l_pThreaded );
	int l_iApplied = 0;
	l_pThreadedDivider->SetEventAppliedFunction( [&l_iApplied]() { ++l_iApplied; } );
	P3 const l_centre( 0.125f, 0.0f, -0.25f );

	for ( int l_iPass = 1; l_iPass <= 2; ++l_iPass )
	{
		SCOPED_TRACE( "pass " + std::to_string( l_iPass ) );
		l_pDirect->Subdivide( l_pDirectDivider, &l_centre, true, false );
		l_pThreaded->Subdivide( l_pThreadedDivider, &l_centre, true, true );
		l_pThreadedDivider->WaitForThread();
		m_pRoot->GetRoot().FireEvents( Trivet3D::FrameEvent::eQueueRender );
		EXPECT_EQ( l_iPass, l_iApplied );
		Snapshot const l_direct = Take( *l_pDirect );
		Snapshot const l_threaded = Take( *l_pThreaded );
		EXPECT_EQ( l_mesh.m_faces.size() << ( 2 * l_iPass ), l_direct.m_faces.size() );
		EXPECT_EQ( l_direct.m_points, l_threaded.m_points );
		EXPECT_EQ( l_direct.m_faces, l_threaded.m_faces );
		EXPECT_EQ( l_direct.m_texCoords, l_threaded.m_texCoords );
		ExpectCornersOnPoints( *l_pThreaded );
	}

	EXPECT_TRUE( Errors().empty() );
}

// After a pass the divider holds the points only through its working list, and no face outlives its
// group: the vertex, edge and midpoint tables are gone.
TEST_F( LoopSubdivider, NothingOutlivesAPass )
{
	std::shared_ptr< Submesh > l_pSubmesh = ToSubmesh( TrivetTest::Octahedron() );
	std::shared_ptr< Subdivider > l_pDivider = Divider( l_pSubmesh );
	uint64_t const l_uiFacesBefore = Face::FacesCount.load();

	for ( int l_iPass = 1; l_iPass <= 2; ++l_iPass )
	{
		SCOPED_TRACE( "pass " + std::to_string( l_iPass ) );
		Pass( l_pSubmesh, l_pDivider );

		for ( auto const & l_pPoint : l_pSubmesh->GetPoints() )
		{
			EXPECT_EQ( 2, l_pPoint.use_count() );
		}

		EXPECT_EQ( l_uiFacesBefore + ( 8u << ( 2 * l_iPass ) ) - 8u, Face::FacesCount.load() );
	}

	l_pDivider.reset();

	for ( auto const & l_pPoint : l_pSubmesh->GetPoints() )
	{
		EXPECT_EQ( 1, l_pPoint.use_count() );
	}
}

// A face with a repeated corner is divided like the others (its edge from a point to itself gets a
// midpoint of its own, its other two edges share the midpoint of 0-1), and every position stays finite.
TEST_F( LoopSubdivider, FaceWithARepeatedCorner )
{
	std::vector< D3 > const l_points{ { 0.0, 0.0, 0.0 }, { 1.0, 0.0, 0.0 }, { 0.0, 1.0, 0.0 } };
	std::shared_ptr< Submesh > l_pSubmesh = ToSubmesh( TriangleMesh{ l_points, { { 0, 1, 2 }, { 0, 0, 1 } } } );
	Pass( l_pSubmesh, Divider( l_pSubmesh ) );
	Snapshot const l_after = Take( *l_pSubmesh );

	// Edges 0-1, 1-2, 2-0 and 0-0.
	ASSERT_EQ( 7u, l_after.m_points.size() );
	ASSERT_EQ( 8u, l_after.m_faces.size() );
	EXPECT_EQ( ( Triangle{ 0, 6, 3 } ), l_after.m_faces[4] );
	EXPECT_EQ( ( Triangle{ 6, 0, 3 } ), l_after.m_faces[5] );

	for ( D3 const & l_point : l_after.m_points )
	{
		EXPECT_TRUE( std::isfinite( l_point[0] ) && std::isfinite( l_point[1] ) && std::isfinite( l_point[2] ) );
	}

	ExpectCornersOnPoints( *l_pSubmesh );
	EXPECT_TRUE( Errors().empty() );
}
