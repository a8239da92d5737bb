/*
 * Tests the flat and smooth normals that submeshes compute per smoothing group, plus how an empty
 * group is stored. The small cases build a few faces by hand and compare with values worked out on
 * paper; the cube and sphere cases go through a helper that recomputes the normals in double
 * precision from point coordinates alone. In both, faces come first, then the computation, then
 * optionally a mode that selects which normal the vertices carry. Changing the faces of a group
 * calls for a new computation before the normals are read again.
 */
#include "Trivet3D/scene/Cube.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/SmoothingGroup.h"
#include "Trivet3D/scene/Sphere.h"
#include "Trivet3D/scene/Submesh.h"

#include "support/TempFolder.h"

#include "trivetutils/File.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

using namespace Trivet3D;
using Trivet::Utils::File;
typedef Trivet::Math::Point< float, 3 > P3;

namespace
{
	Eigen::Vector3d ToEigen( P3 const & p_point )
	{
		return Eigen::Vector3d( p_point[0], p_point[1], p_point[2] );
	}

	void ExpectNear( P3 const & p_actual, Eigen::Vector3d const & p_expected, double p_dTolerance = 1e-5 )
	{
		// The tolerance bounds the length of the difference vector, not each component. A NaN
		// fails too, since it never compares as within the tolerance.
		EXPECT_NEAR( ( ToEigen( p_actual ) - p_expected ).norm(), 0.0, p_dTolerance ) << "actual (" << p_actual[0] << ", " << p_actual[1] << ", " << p_actual[2] << ") expected (" << p_expected.transpose() << ")";
	}

	//! The flat normal of a face computed on its own: (p2 - p0) x (p1 - p0), normalised.
	Eigen::Vector3d FlatNormal( Face const & p_face )
	{
		Eigen::Vector3d l_p0 = ToEigen( p_face.GetVertex( 0 ).GetCoords() );
		Eigen::Vector3d l_p1 = ToEigen( p_face.GetVertex( 1 ).GetCoords() );
		Eigen::Vector3d l_p2 = ToEigen( p_face.GetVertex( 2 ).GetCoords() );
		// The operand order fixes the sign. For p0 (0, 0, 0), p1 (0, 1, 0), p2 (1, 0, 0) it is (1,
		// 0, 0) x (0, 1, 0) = (0, 0, 1); swapping p1 and p2 flips it.
		return ( l_p2 - l_p0 ).cross( l_p1 - l_p0 ).normalized();
	}

	//! Per group and point index, the angle-weighted sum of the flat normals of the faces meeting there.
	std::map< std::pair< uint32_t, uint32_t >, Eigen::Vector3d > SmoothNormals( Submesh const & p_submesh )
	{
		std::map< std::pair< uint32_t, uint32_t >, Eigen::Vector3d > l_mapReturn;

		for ( uint32_t g = 0; g < p_submesh.GetNbSmoothGroups(); ++g )
		{
			for ( std::shared_ptr< Face > const & l_pFace : p_submesh.GetSmoothGroup( g )->GetFaces() )
			{
				Face const & l_face = *l_pFace;
				Eigen::Vector3d l_normal = FlatNormal( l_face );

				for ( uint32_t k = 0; k < 3; ++k )
				{
					Eigen::Vector3d l_p = ToEigen( l_face.GetVertex( k ).GetCoords() );
					Eigen::Vector3d l_a = ToEigen( l_face.GetVertex( ( k + 1 ) % 3 ).GetCoords() ) - l_p;
					Eigen::Vector3d l_b = ToEigen( l_face.GetVertex( ( k + 2 ) % 3 ).GetCoords() ) - l_p;
					// Rounding can push the cosine of nearly parallel edges just past 1 or -1,
					// where acos returns NaN, hence the clamp. Both edges need a non-zero length,
					// otherwise the quotient is 0/0.
					double l_dAngle = std::acos( std::clamp( l_a.dot( l_b ) / ( l_a.norm() * l_b.norm() ), -1.0, 1.0 ) );
					// With the group in the key, a point used by two groups gets two separate
					// sums.
					auto l_key = std::make_pair( g, l_face.GetVertex( k ).GetIndex() );
					// emplace leaves an existing entry alone and returns it, so the first face
					// starts from zero and later ones add to it. The explicit zero matters because
					// a default-constructed Eigen vector is uninitialised.
					l_mapReturn.emplace( l_key, Eigen::Vector3d::Zero() ).first->second += l_dAngle * l_normal;
				}
			}
		}

		for ( auto & l_entry : l_mapReturn )
		{
			// Only the direction counts, so the sums need no division by the total angle.
			l_entry.second.normalize();
		}

		return l_mapReturn;
	}

	//! Compares the engine's flat and smooth vertex normals with the independent computation.
	void CheckAgainstOracle( Mesh & p_mesh )
	{
		ASSERT_EQ( p_mesh.GetNbSubmeshes(), 1u );
		Submesh & l_submesh = *p_mesh.GetSubmesh( 0 );
		p_mesh.ComputeNormals();
		// Vertices are expected to carry smooth normals straight after ComputeNormals, so flat
		// mode must be set before the first loop.
		p_mesh.SetNormals( eFlat );

		for ( uint32_t g = 0; g < l_submesh.GetNbSmoothGroups(); ++g )
		{
			for ( std::shared_ptr< Face > const & l_pFace : l_submesh.GetSmoothGroup( g )->GetFaces() )
			{
				for ( uint32_t k = 0; k < 3; ++k )
				{
					// The pointer gives non-const access; the cast makes the call use the const
					// GetVertex.
					ExpectNear( static_cast< Face const & >( *l_pFace ).GetVertex( k ).GetNormal(), FlatNormal( *l_pFace ) );
				}
			}
		}

		std::map< std::pair< uint32_t, uint32_t >, Eigen::Vector3d > l_mapSmooth = SmoothNormals( l_submesh );
		p_mesh.SetNormals( eSmooth );

		for ( uint32_t g = 0; g < l_submesh.GetNbSmoothGroups(); ++g )
		{
			for ( std::shared_ptr< Face > const & l_pFace : l_submesh.GetSmoothGroup( g )->GetFaces() )
			{
				for ( uint32_t k = 0; k < 3; ++k )
				{
					Vertex const & l_vertex = static_cast< Face const & >( *l_pFace ).GetVertex( k );
					ExpectNear( l_vertex.GetNormal(), l_mapSmooth.at( std::make_pair( g, l_vertex.GetIndex() ) ) );
				}
			}
		}
	}

	//! Two faces sharing the edge from the origin to (0, 1, 0): normal (0, 0, 1) with a right angle at the
	//! origin, normal (1, 0, 0) with a 45 degree angle there.
	void BuildHinge( Submesh & p_submesh, uint32_t p_uiSecondGroup )
	{
		p_submesh.AddPoint( 0.0f, 0.0f, 0.0f );
		p_submesh.AddPoint( 0.0f, 1.0f, 0.0f );
		p_submesh.AddPoint( 1.0f, 0.0f, 0.0f );
		p_submesh.AddPoint( 0.0f, 1.0f, 1.0f );
		ASSERT_TRUE( p_submesh.AddFace( 0, 1, 2, 0 ) );
		// From the origin, (0, 1, 0) x (0, 1, 1) gives (1, 0, 0). Group 0 smooths across the
		// shared edge, while another group keeps it sharp although points 0 and 1 are still
		// shared.
		ASSERT_TRUE( p_submesh.AddFace( 0, 3, 1, p_uiSecondGroup ) );
	}
}

TEST( SmoothingGroup, FlatNormalAndTangent )
{
	Submesh l_submesh( 1 );
	l_submesh.AddPoint( 0.0f, 0.0f, 0.0f );
	l_submesh.AddPoint( 1.0f, 0.0f, 0.0f );
	l_submesh.AddPoint( 0.0f, 1.0f, 0.0f );
	std::shared_ptr< Face > l_pFace = l_submesh.AddFace( 0, 1, 2, 0 );
	// Same points, but its texture coordinates stay untouched: the normal depends on positions
	// only, the tangent on both.
	std::shared_ptr< Face > l_pFlat = l_submesh.AddFace( 0, 1, 2, 0 );
	l_pFace->SetVertexTexCoords( 1, 1.0f, 0.0f );
	l_pFace->SetVertexTexCoords( 2, 0.0f, 1.0f );
	l_submesh.ComputeFlatNormals();
	EXPECT_EQ( l_pFace->GetFlatNormal(), P3( 0.0f, 0.0f, -1.0f ) );
	// Vertex 1, at (1, 0, 0), is the one given u = 1 and v = 0, so the tangent is expected along
	// +x.
	EXPECT_EQ( l_pFace->GetFlatTangent(), P3( 1.0f, 0.0f, 0.0f ) );
	// Equal texture coordinates: the tangent is left as it was.
	EXPECT_EQ( l_pFlat->GetFlatNormal(), P3( 0.0f, 0.0f, -1.0f ) );
	EXPECT_EQ( l_pFlat->GetFlatTangent(), P3() );
	// The vertices are not changed by the flat computation.
	EXPECT_EQ( static_cast< Face const & >( *l_pFace ).GetVertex( 0 ).GetNormal(), P3() );
}

TEST( SmoothingGroup, AngleWeightedSmoothNormal )
{
	Submesh l_submesh( 2 );
	BuildHinge( l_submesh, 0 );
	l_submesh.ComputeNormals();
	std::shared_ptr< Face > l_pFirst = l_submesh.GetSmoothGroup( 0 )->GetFace( 0 );
	std::shared_ptr< Face > l_pSecond = l_submesh.GetSmoothGroup( 0 )->GetFace( 1 );
	ASSERT_EQ( l_pFirst->GetFlatNormal(), P3( 0.0f, 0.0f, 1.0f ) );
	ASSERT_EQ( l_pSecond->GetFlatNormal(), P3( 1.0f, 0.0f, 0.0f ) );
	// 90 degrees times (0, 0, 1) plus 45 degrees times (1, 0, 0) is proportional to (1, 0, 2), of
	// length sqrt(5). Without the weighting it would be (1, 0, 1) / sqrt(2).
	Eigen::Vector3d const l_expected = Eigen::Vector3d( 1.0, 0.0, 2.0 ) / std::sqrt( 5.0 );
	ExpectNear( l_pFirst->GetSmoothNormal( 0 ), l_expected );
	ExpectNear( l_pSecond->GetSmoothNormal( 0 ), l_expected );
	ExpectNear( static_cast< Face const & >( *l_pSecond ).GetVertex( 0 ).GetNormal(), l_expected );
	// Point 2 belongs to the first face only.
	ExpectNear( l_pFirst->GetSmoothNormal( 2 ), Eigen::Vector3d( 0.0, 0.0, 1.0 ) );
}

TEST( SmoothingGroup, GroupsDoNotInfluenceEachOther )
{
	Submesh l_submesh( 2 );
	BuildHinge( l_submesh, 1 );
	l_submesh.ComputeNormals();
	l_submesh.SetNormals( eSmooth );
	ExpectNear( l_submesh.GetSmoothGroup( 0 )->GetFace( 0 )->GetSmoothNormal( 0 ), Eigen::Vector3d( 0.0, 0.0, 1.0 ) );
	// GetFace counts within its group, so the second hinge face is face 0 of group 1.
	ExpectNear( l_submesh.GetSmoothGroup( 1 )->GetFace( 0 )->GetSmoothNormal( 0 ), Eigen::Vector3d( 1.0, 0.0, 0.0 ) );
}

TEST( SmoothingGroup, CubeSidesStaySharpUnlessInOneGroup )
{
	Cube l_cube( nullptr, 2.0f, 2.0f, 2.0f, "cube" );
	l_cube.ComputeNormals();
	l_cube.SetNormals( eSmooth );
	Submesh & l_submesh = *l_cube.GetSubmesh( 0 );

	for ( uint32_t g = 0; g < 6; ++g )
	{
		for ( std::shared_ptr< Face > const & l_pFace : l_submesh.GetSmoothGroup( g )->GetFaces() )
		{
			for ( uint32_t k = 0; k < 3; ++k )
			{
				EXPECT_EQ( static_cast< Face const & >( *l_pFace ).GetVertex( k ).GetNormal(), l_pFace->GetFlatNormal() );
			}
		}
	}

	// All faces in one group: each corner gets the diagonal direction.
	for ( uint32_t g = 1; g < 6; ++g )
	{
		for ( std::shared_ptr< Face > const & l_pFace : l_submesh.GetSmoothGroup( g )->GetFaces() )
		{
			// The loop starts at group 1, so the list being walked is never the one that grows.
			// The faces must be added here before their old group is cleared.
			l_submesh.GetSmoothGroup( 0 )->AddFace( l_pFace );
		}

		l_submesh.GetSmoothGroup( g )->ClearFaces();
	}

	l_cube.ComputeNormals();
	l_cube.SetNormals( eSmooth );

	for ( std::shared_ptr< Face > const & l_pFace : l_submesh.GetSmoothGroup( 0 )->GetFaces() )
	{
		for ( uint32_t k = 0; k < 3; ++k )
		{
			Vertex const & l_vertex = static_cast< Face const & >( *l_pFace ).GetVertex( k );
			// Each side adds 90 degrees at a corner, as one triangle or as 45 + 45, so the three
			// side normals weigh the same. This matches the corner's own direction only because
			// the cube has equal edges and is centred on the origin.
			ExpectNear( l_vertex.GetNormal(), ToEigen( l_vertex.GetCoords() ).normalized() );
		}
	}
}

TEST( SmoothingGroup, ManualNormalsSurviveModesButNotTheComputation )
{
	Submesh l_submesh( 1 );
	BuildHinge( l_submesh, 0 );
	std::shared_ptr< Face > l_pFace = l_submesh.GetSmoothGroup( 0 )->GetFace( 0 );
	l_submesh.ComputeNormals();
	// The last argument marks the normal as manual. (0, 1, 0) differs from both the flat and the
	// smooth result here, (0, 0, 1), so an overwrite would show. It is set after ComputeNormals,
	// which writes the vertices.
	l_pFace->SetVertexNormal( 2, 0.0f, 1.0f, 0.0f, true );

	for ( eNORMALS_MODE l_eMode : { eFlat, eSmooth } )
	{
		l_submesh.SetNormals( l_eMode );
		EXPECT_EQ( l_submesh.GetNormalsMode(), l_eMode );
		EXPECT_EQ( static_cast< Face const & >( *l_pFace ).GetVertex( 2 ).GetNormal(), P3( 0.0f, 1.0f, 0.0f ) );
	}

	// The group's computation writes every vertex, manual ones included, which stay manual.
	l_submesh.ComputeSmoothNormals();
	Vertex const & l_vertex = static_cast< Face const & >( *l_pFace ).GetVertex( 2 );
	EXPECT_EQ( l_vertex.GetNormal(), P3( 0.0f, 0.0f, 1.0f ) );
	EXPECT_TRUE( l_vertex.IsManual() );

	// Any other mode is only stored.
	P3 const l_before = static_cast< Face const & >( *l_pFace ).GetVertex( 0 ).GetNormal();
	// l_before is a copy, so a vertex changed by this call would be noticed.
	l_submesh.SetNormals( eNORMALS_MODE( 2 ) );
	EXPECT_EQ( int( l_submesh.GetNormalsMode() ), 2 );
	EXPECT_EQ( static_cast< Face const & >( *l_pFace ).GetVertex( 0 ).GetNormal(), l_before );
}

TEST( SmoothingGroup, DegenerateFacesGiveNoNaN )
{
	Submesh l_submesh( 1 );
	l_submesh.AddPoint( 0.0f, 0.0f, 0.0f );
	l_submesh.AddPoint( 0.0f, 0.0f, 0.0f );
	l_submesh.AddPoint( 1.0f, 0.0f, 0.0f );
	// Points 0 and 1 coincide under different indices, giving a zero cross product and a
	// zero-length edge. The next face has no extent at all and shares point 0, where a NaN from
	// either face would spread to the other. Only finiteness is checked, not a particular
	// direction.
	l_submesh.AddFace( 0, 1, 2, 0 );
	l_submesh.AddFace( 0, 0, 0, 0 );
	l_submesh.ComputeNormals();
	l_submesh.SetNormals( eSmooth );

	for ( std::shared_ptr< Face > const & l_pFace : l_submesh.GetSmoothGroup( 0 )->GetFaces() )
	{
		for ( uint32_t k = 0; k < 3; ++k )
		{
			for ( uint32_t i = 0; i < 3; ++i )
			{
				EXPECT_TRUE( std::isfinite( static_cast< Face const & >( *l_pFace ).GetVertex( k ).GetNormal()[i] ) );
				EXPECT_TRUE( std::isfinite( l_pFace->GetSmoothNormal( k )[i] ) );
			}
		}
	}
}

TEST( SmoothingGroup, NormalsMatchAnIndependentComputation )
{
	{
		// Both shapes fail on the same helper lines, so the trace names the shape; the braces end
		// it before the next one.
		SCOPED_TRACE( "cube" );
		Cube l_cube( nullptr, 1.0f, 2.0f, 3.0f, "cube" );
		CheckAgainstOracle( l_cube );
	}
	{
		SCOPED_TRACE( "sphere" );
		Sphere l_sphere( nullptr, 2.0f, 12, "sphere" );
		CheckAgainstOracle( l_sphere );
	}
}

TEST( SmoothingGroup, EmptyGroupForms )
{
	Submesh l_submesh;
	SmoothingGroup l_group( &l_submesh, 7 );
	l_group.SetNormals( 4 );
	EXPECT_EQ( l_group.GetNbFaces(), 0u );
	EXPECT_FALSE( l_group.GetFace( 0 ) );

	TrivetTest::TempFolder l_folder;
	{
		// The inner blocks destroy each File before its path is read back.
		File l_file( l_folder.File( "group.txt" ), File::eWrite );
		ASSERT_TRUE( l_group.Write( l_file ) );
	}
	{
		File l_file( l_folder.File( "group.bin" ), File::eWrite | File::eBinary );
		ASSERT_TRUE( l_group.Save( l_file ) );
	}

	EXPECT_EQ( TrivetTest::TempFolder::ReadAll( l_folder.File( "group.txt" ) ), "\t\t\tsmoothing_group\n\t\t\t{\n\t\t\t}\n" );
	// The first byte is the 7 given to the constructor. The explicit length is needed because a
	// plain literal would end at the first zero byte.
	EXPECT_EQ( TrivetTest::TempFolder::ReadAll( l_folder.File( "group.bin" ) ), std::string( "\x07\0\0\0\0\0\0\0", 8 ) );
}
