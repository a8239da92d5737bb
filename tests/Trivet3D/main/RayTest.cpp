/*
 * Checks the distances that rays report to triangles, boxes, spheres, points and whole geometries,
 * and how rays are built, copied and picked from a camera. Simple shapes use a table of
 * hand-worked distances, while random triangles and transformed meshes are compared with GLM as an
 * independent reference. Distances count in lengths of the ray's direction, and -1 means a miss.
 * The random tests skip or space out borderline rays and then require a minimum number of hits and
 * misses, so that they cannot pass without comparing anything.
 */
#include "RecordingFixture.h"

#include "Trivet3D/main/Ray.h"
#include "Trivet3D/render_system/Pipeline.h"
#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/SmoothingGroup.h"
#include "Trivet3D/scene/Submesh.h"

#include "trivetutils/CubeBox.h"
#include "trivetutils/Quaternion.h"
#include "trivetutils/SphereBox.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/intersect.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

using Trivet::Math::CubeBox;
using Trivet::Math::SphereBox;
typedef Trivet::Math::Point< float, 3 > Point3;

namespace
{
	// One row of the table. The test is a callable rather than a ready value, so it runs inside
	// the loop under its own trace, and calls to different Intersects overloads fit in one list.
	struct IntersectionCase
	{
		std::string m_strName;
		std::function< float() > m_test;
		float m_fExpected;
	};

	Point3 P( float x, float y, float z )
	{
		return Point3( x, y, z );
	}

	//! The recording back-end and a scene; the arithmetic tests do not use them.
	class Ray : public TrivetTest::RecordingFixture
	{
	protected:
		// The scene manager belongs to the base fixture, which is fully built before this
		// initialiser runs.
		Ray()
			: m_pScene( m_pSceneManager->CreateScene( "MainScene" ) )
		{
		}

		~Ray()override
		{
			// Releases the scene while the base fixture, which holds the scene manager, is still
			// in place.
			m_pScene.reset();
		}

		//! The node's transform as the pipeline composes it when drawing: the ancestors' matrices, then its own.
		static glm::mat4 WorldMatrix( Trivet3D::SceneNode const * p_pNode )
		{
			// The identity is also the answer for a null node.
			glm::mat4 l_result( 1.0f );

			for ( ; p_pNode; p_pNode = p_pNode->GetParent() )
			{
				// Each step up multiplies from the left, so a child below a parent ends as parent
				// * child and a vertex meets the child's matrix first. Despite its name, the 4x4
				// matrix is used here as the node's whole local transform; make_mat4 reads its 16
				// floats column by column.
				l_result = glm::make_mat4( p_pNode->GetRotationMatrix().const_ptr() ) * l_result;
			}

			return l_result;
		}

	protected:
		Trivet3D::ScenePtr m_pScene;
	};
}

TEST_F( Ray, IntersectionTable )
{
	// The triangle lies in the plane z = 0 and the rays aimed at it run along z, so the distance
	// is minus the origin's z divided by the direction's z.
	Point3 const a( -1, -1, 0 ), b( 1, -1, 0 ), c( 0, 1, 0 );
	CubeBox const l_box( P( 0, 0, 0 ), P( 1, 1, 1 ) );
	SphereBox const l_sphere( P( 0, 0, 5 ), 1.0f );
	// The shapes differ behind the origin: a triangle gives a negative distance, a box or sphere a
	// miss. From inside, the exit counts: 0.5 from the box's centre. The sphere ray from z = 5.95
	// would leave at 6, only 0.05 away, so it counts as a miss. A point at the origin gives 0,
	// while a triangle there gives -1. The lambdas hold references to the shapes above, which must
	// outlive the table.
	std::vector< IntersectionCase > const l_cases =
	{
		{ "triangle in front", [&]{ return Trivet3D::Ray( P( 0, 0, -1 ), P( 0, 0, 1 ) ).Intersects( a, b, c ); }, 1.0f },
		{ "triangle behind gives a negative distance", [&]{ return Trivet3D::Ray( P( 0, 0, 2 ), P( 0, 0, 1 ) ).Intersects( a, b, c ); }, -2.0f },
		{ "triangle seen from its back", [&]{ return Trivet3D::Ray( P( 0, 0, 3 ), P( 0, 0, -1 ) ).Intersects( a, b, c ); }, 3.0f },
		{ "triangle parallel to the ray", [&]{ return Trivet3D::Ray( P( 0, 0, -1 ), P( 0, 0, 1 ) ).Intersects( P( 0, -1, 0 ), P( 0, 1, 0 ), P( 0, 0, 1 ) ); }, -1.0f },
		{ "triangle missed beside it", [&]{ return Trivet3D::Ray( P( 2, 0, -1 ), P( 0, 0, 1 ) ).Intersects( a, b, c ); }, -1.0f },
		{ "triangle of zero area", [&]{ return Trivet3D::Ray( P( 0, 0, -1 ), P( 0, 0, 1 ) ).Intersects( a, a, b ); }, -1.0f },
		{ "origin on the triangle: null distance", [&]{ return Trivet3D::Ray( P( 0, 0, 0 ), P( 0, 0, 1 ) ).Intersects( a, b, c ); }, -1.0f },
		{ "distance in units of a long direction", [&]{ return Trivet3D::Ray( P( 0, 0, -4 ), P( 0, 0, 2 ) ).Intersects( a, b, c ); }, 2.0f },
		{ "box from below", [&]{ return Trivet3D::Ray( P( 0.5f, 0.5f, -1 ), P( 0, 0, 1 ) ).Intersects( l_box ); }, 1.0f },
		{ "box from its centre", [&]{ return Trivet3D::Ray( P( 0.5f, 0.5f, 0.5f ), P( 0, 0, 1 ) ).Intersects( l_box ); }, 0.5f },
		{ "box from the side, nearest face", [&]{ return Trivet3D::Ray( P( 3, 0.25f, 0.75f ), P( -1, 0, 0 ) ).Intersects( l_box ); }, 2.0f },
		{ "box missed", [&]{ return Trivet3D::Ray( P( 2, 2, -1 ), P( 0, 0, 1 ) ).Intersects( l_box ); }, -1.0f },
		{ "box behind", [&]{ return Trivet3D::Ray( P( 0.5f, 0.5f, 3 ), P( 0, 0, 1 ) ).Intersects( l_box ); }, -1.0f },
		{ "sphere ahead", [&]{ return Trivet3D::Ray( P( 0, 0, 0 ), P( 0, 0, 1 ) ).Intersects( l_sphere ); }, 4.0f },
		{ "sphere from its centre", [&]{ return Trivet3D::Ray( P( 0, 0, 5 ), P( 0, 0, 1 ) ).Intersects( l_sphere ); }, 1.0f },
		{ "sphere behind", [&]{ return Trivet3D::Ray( P( 0, 0, 7 ), P( 0, 0, 1 ) ).Intersects( l_sphere ); }, -1.0f },
		{ "sphere missed", [&]{ return Trivet3D::Ray( P( 0, 2, 0 ), P( 0, 0, 1 ) ).Intersects( l_sphere ); }, -1.0f },
		{ "sphere: far crossing within the 0.1 threshold", [&]{ return Trivet3D::Ray( P( 0, 0, 5.95f ), P( 0, 0, 1 ) ).Intersects( l_sphere ); }, -1.0f },
		{ "point on the ray", [&]{ return Trivet3D::Ray( P( 1, 1, 1 ), P( 0, 0, 1 ) ).Intersects( P( 1, 1, 4 ) ); }, 3.0f },
		{ "point on the ray, long direction", [&]{ return Trivet3D::Ray( P( 1, 1, 1 ), P( 0, 0, 3 ) ).Intersects( P( 1, 1, 4 ) ); }, 1.0f },
		{ "point at the origin", [&]{ return Trivet3D::Ray( P( 1, 1, 1 ), P( 0, 0, 1 ) ).Intersects( P( 1, 1, 1 ) ); }, 0.0f },
		{ "point beside the ray", [&]{ return Trivet3D::Ray( P( 1, 1, 1 ), P( 0, 0, 1 ) ).Intersects( P( 1, 1.01f, 4 ) ); }, -1.0f },
		{ "point behind the origin", [&]{ return Trivet3D::Ray( P( 1, 1, 1 ), P( 0, 0, 1 ) ).Intersects( P( 1, 1, -4 ) ); }, -1.0f },
	};

	for ( IntersectionCase const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_strName );
		// A failing row does not stop the loop, and the trace adds its name to the message.
		EXPECT_FLOAT_EQ( l_case.m_fExpected, l_case.m_test() );
	}
}

TEST_F( Ray, ProjectVertex )
{
	Trivet3D::Ray l_ray( P( 0, 0, 0 ), P( 0, 0, 1 ) );
	// A start value that no projection here can produce, so a stale result is noticed.
	Point3 l_ptResult( 7, 7, 7 );
	EXPECT_TRUE( l_ray.ProjectVertex( P( 1, 2, 3 ), l_ptResult ) );
	// The result is the foot of the perpendicular on the ray: (1, 2, 3) drops to (0, 0, 3).
	EXPECT_EQ( P( 0, 0, 3 ), l_ptResult );
	EXPECT_FALSE( l_ray.ProjectVertex( P( 1, 2, -3 ), l_ptResult ) );
	// A vertex behind the origin is refused and the output keeps its former value, so callers must
	// look at the return value before using it.
	EXPECT_EQ( P( 0, 0, 3 ), l_ptResult );
	// A null direction projects nothing rather than dividing by 0.
	EXPECT_FALSE( Trivet3D::Ray( P( 0, 0, 0 ), P( 0, 0, 0 ) ).ProjectVertex( P( 1, 2, 3 ), l_ptResult ) );
	EXPECT_EQ( P( 0, 0, 3 ), l_ptResult );
}

TEST_F( Ray, CopyNormalisesAssignmentDoesNot )
{
	Trivet3D::Ray l_ray( P( 1, 2, 3 ), P( 0, 0, 2 ) );
	Trivet3D::Ray l_copy( l_ray );
	EXPECT_EQ( P( 1, 2, 3 ), l_copy.GetOrigin() );
	// As distances are in lengths of the direction, a copy can report other numbers than its
	// source: a target 4 units ahead is 2 away for this ray and 4 for its copy.
	EXPECT_EQ( P( 0, 0, 1 ), l_copy.GetDirection() );

	Trivet3D::Ray l_assigned( P( 9, 9, 9 ), P( 1, 0, 0 ) );
	l_assigned = l_ray;
	EXPECT_EQ( P( 1, 2, 3 ), l_assigned.GetOrigin() );
	// Assignment keeps the length of 2, and so the scale of the distances.
	EXPECT_EQ( P( 0, 0, 2 ), l_assigned.GetDirection() );
}

// GLM's intersectRayTriangle is a two-sided Moller-Trumbore that also reports hits behind the origin.
TEST_F( Ray, TriangleAgreesWithGlm )
{
	// A fixed seed makes a failing case number repeatable. The standard fixes the generator's
	// sequence but not the distribution's, so the values can differ between standard libraries.
	std::mt19937 l_random( 20240611u );
	std::uniform_real_distribution< float > l_coord( -10.0f, 10.0f );
	int l_iHits = 0;
	int l_iMisses = 0;
	int l_iCompared = 0;

	for ( int i = 0; i < 20000; ++i )
	{
		glm::vec3 l_a( l_coord( l_random ), l_coord( l_random ), l_coord( l_random ) );
		glm::vec3 l_b( l_coord( l_random ), l_coord( l_random ), l_coord( l_random ) );
		glm::vec3 l_c( l_coord( l_random ), l_coord( l_random ), l_coord( l_random ) );
		glm::vec3 l_origin( l_coord( l_random ), l_coord( l_random ), l_coord( l_random ) );
		// Aim near the triangle so that about half of the rays hit it.
		glm::vec3 l_target = ( l_a + l_b + l_c ) / 3.0f + glm::vec3( l_coord( l_random ), l_coord( l_random ), l_coord( l_random ) ) * 0.4f;
		glm::vec3 l_dir = glm::normalize( l_target - l_origin );
		glm::vec3 l_edge1 = l_b - l_a;
		glm::vec3 l_edge2 = l_c - l_a;
		// The determinant nears zero when the ray runs almost parallel to the plane or the
		// triangle is almost flat; the distance is then too sensitive to rounding to compare.
		float l_fDet = glm::dot( l_edge1, glm::cross( l_dir, l_edge2 ) );

		if ( std::abs( l_fDet ) < 1.0e-2f )
		{
			continue;
		}

		glm::vec2 l_bary;
		float l_fDistance = 0.0f;
		bool l_bGlmHit = glm::intersectRayTriangle( l_origin, l_dir, l_a, l_b, l_c, l_bary, l_fDistance );

		// Keep clear of the edges, where rounding may decide either way.
		glm::vec3 l_n = glm::cross( l_edge1, l_edge2 );
		// Distance to the triangle's plane. The divisor is the determinant above with its sign
		// turned, so the earlier check keeps it away from zero.
		float l_fPlane = glm::dot( l_n, l_a - l_origin ) / glm::dot( l_n, l_dir );
		glm::vec3 l_hit = l_origin + l_dir * l_fPlane;
		// The length of the cross product is twice the triangle's area. The same factor is in the
		// weights' numerators, so it cancels out.
		float l_fArea = glm::length( l_n );
		// Barycentric weights of the plane point: each is 1/3 at the centroid, one is 0 on an
		// edge, and one is negative outside.
		float l_fW0 = glm::dot( glm::cross( l_b - l_hit, l_c - l_hit ), l_n ) / ( l_fArea * l_fArea );
		float l_fW1 = glm::dot( glm::cross( l_c - l_hit, l_a - l_hit ), l_n ) / ( l_fArea * l_fArea );
		float l_fW2 = 1.0f - l_fW0 - l_fW1;

		// Also skips origins almost on the plane, because a null distance is a miss for the ray
		// class.
		if ( std::min( { std::abs( l_fW0 ), std::abs( l_fW1 ), std::abs( l_fW2 ) } ) < 1.0e-3f || std::abs( l_fPlane ) < 1.0e-2f )
		{
			continue;
		}

		++l_iCompared;
		Trivet3D::Ray l_ray( P( l_origin.x, l_origin.y, l_origin.z ), P( l_dir.x, l_dir.y, l_dir.z ) );
		float l_fOurs = l_ray.Intersects( P( l_a.x, l_a.y, l_a.z ), P( l_b.x, l_b.y, l_b.z ), P( l_c.x, l_c.y, l_c.z ) );

		if ( l_bGlmHit )
		{
			++l_iHits;
			// The tolerance grows with the distance, about 0.011 at 10 units. ASSERT stops at the
			// first mismatch instead of repeating it thousands of times.
			ASSERT_NEAR( l_fDistance, l_fOurs, 1.0e-3f * ( 1.0f + std::abs( l_fDistance ) ) ) << "case " << i;
		}
		else
		{
			++l_iMisses;
			// Compared exactly, since a miss is a fixed value and not a computed one.
			ASSERT_EQ( -1.0f, l_fOurs ) << "case " << i;
		}
	}

	// Guards against the skips leaving too few rays. The bounds are well below the 20000 tries
	// because the exact counts depend on the random values.
	EXPECT_GT( l_iCompared, 10000 );
	EXPECT_GT( l_iHits, 2000 );
	EXPECT_GT( l_iMisses, 2000 );
}

// Geometries on moved, turned and scaled nodes, below a moved parent, against GLM on the world triangles.
TEST_F( Ray, GeometryAgreesWithBruteForceInWorldSpace )
{
	Trivet3D::Scene::SceneNodePtr l_pParent = m_pScene->CreateSceneNode( "parent" );
	l_pParent->SetPosition( 5.0f, 0.0f, 10.0f );
	l_pParent->SetOrientation( Point3( 0, 1, 0 ), Trivet::Math::Angle::FromDegrees( 90.0f ) );
	// The uneven scale above a child turned about x shears the child's axes in the product of the
	// matrices, so no single position, rotation and scale could stand in for it.
	l_pParent->SetScale( 1.0f, 2.0f, 1.0f );
	Trivet3D::Scene::SceneNodePtr l_pChild = m_pScene->CreateSceneNode( "child", l_pParent.get() );
	l_pChild->SetPosition( 0.0f, 3.0f, 0.0f );
	l_pChild->SetOrientation( Point3( 1, 0, 0 ), Trivet::Math::Angle::FromDegrees( 30.0f ) );
	l_pChild->SetScale( 0.5f, 0.5f, 0.5f );
	Trivet3D::Scene::GeometryPtr l_pCube = m_pScene->CreatePrimitive( "cube", Trivet3D::eCube, "cubeMesh", {}, { 2.0f, 3.0f, 4.0f } );
	Trivet3D::Scene::GeometryPtr l_pBall = m_pScene->CreatePrimitive( "ball", Trivet3D::eSphere, "ballMesh", { 10 }, { 2.0f } );
	ASSERT_TRUE( l_pCube && l_pBall );
	l_pCube->GetMesh()->ComputeContainers();
	l_pBall->GetMesh()->ComputeContainers();
	// The cube sits one level down and the ball two, so the second pass also covers a chain of
	// transforms.
	l_pParent->AttachObject( l_pCube.get() );
	l_pChild->AttachObject( l_pBall.get() );

	std::mt19937 l_random( 7u );
	std::uniform_real_distribution< float > l_coord( -15.0f, 15.0f );
	int l_iHits = 0;
	int l_iMisses = 0;

	for ( Trivet3D::Scene::GeometryPtr const & l_pGeometry : { l_pCube, l_pBall } )
	{
		glm::mat4 const l_world = WorldMatrix( l_pGeometry->GetParent() );
		// With w = 1 the translation applies, which gives the node's origin in world space.
		glm::vec3 const l_centre( l_world * glm::vec4( 0, 0, 0, 1 ) );

		for ( int i = 0; i < 400; ++i )
		{
			glm::vec3 l_origin = l_centre + glm::vec3( l_coord( l_random ), l_coord( l_random ), l_coord( l_random ) );
			// Targets stay within 3.75 of the centre on each axis while origins spread up to 15,
			// which yields plenty of both hits and misses.
			glm::vec3 l_target = l_centre + glm::vec3( l_coord( l_random ), l_coord( l_random ), l_coord( l_random ) ) * 0.25f;
			// A direction of length 2: distances stay in units of the direction.
			glm::vec3 l_dir = glm::normalize( l_target - l_origin ) * 2.0f;
			// Stands for "nothing found yet" and is also the value a miss must return.
			float l_fExpected = -1.0f;
			std::shared_ptr< Trivet3D::Face > l_pExpectedFace;

			for ( uint32_t k = 0; k < l_pGeometry->GetMesh()->GetNbSubmeshes(); ++k )
			{
				for ( auto const & l_pGroup : l_pGeometry->GetMesh()->GetSubmesh( k )->GetSmoothGroups() )
				{
					for ( auto const & l_pFace : l_pGroup->GetFaces() )
					{
						glm::vec3 l_corners[3];

						for ( uint32_t c = 0; c < 3; ++c )
						{
							Point3 const & l_pt = l_pFace->GetVertex( c ).GetCoords();
							// The corners go to world space, where the ray already is, so the
							// reference needs no inverse matrix.
							l_corners[c] = glm::vec3( l_world * glm::vec4( l_pt[0], l_pt[1], l_pt[2], 1.0f ) );
						}

						glm::vec2 l_bary;
						float l_fDistance;

						// GLM also reports hits behind the origin, hence the lower bound. The
						// nearest of the rest wins: distances met as 3, 5, 2 leave 3, 3, then 2.
						if ( glm::intersectRayTriangle( l_origin, l_dir, l_corners[0], l_corners[1], l_corners[2], l_bary, l_fDistance ) && l_fDistance > 1.0e-3f
							&& ( l_fExpected < 0.0f || l_fDistance < l_fExpected ) )
						{
							l_fExpected = l_fDistance;
							l_pExpectedFace = l_pFace;
						}
					}
				}
			}

			Trivet3D::Ray l_ray( P( l_origin.x, l_origin.y, l_origin.z ), P( l_dir.x, l_dir.y, l_dir.z ) );
			// Fresh and empty for each ray, so a face left over from an earlier hit cannot hide a
			// wrong result on a miss.
			std::shared_ptr< Trivet3D::Face > l_pFace;
			std::shared_ptr< Trivet3D::Submesh > l_pSubmesh;
			float l_fDistance = l_ray.Intersects( l_pGeometry.get(), &l_pFace, &l_pSubmesh );

			if ( l_fExpected < 0.0f )
			{
				++l_iMisses;
				EXPECT_EQ( -1.0f, l_fDistance ) << l_pGeometry->GetName() << " ray " << i;
				EXPECT_FALSE( l_pFace );
			}
			else
			{
				++l_iHits;
				EXPECT_NEAR( l_fExpected, l_fDistance, 1.0e-3f * ( 1.0f + l_fExpected ) ) << l_pGeometry->GetName() << " ray " << i;
				EXPECT_TRUE( l_pFace );
				// For both primitives, the submesh reported with a hit must be the first one.
				EXPECT_EQ( l_pGeometry->GetMesh()->GetSubmesh( 0 ), l_pSubmesh );
			}
		}
	}

	// Counted over both geometries, 800 rays in all.
	EXPECT_GT( l_iHits, 200 );
	EXPECT_GT( l_iMisses, 200 );
}

TEST_F( Ray, GeometryWithoutMeshOrNodeIsMissed )
{
	// Has a mesh but is attached to no node yet; the next geometry is the opposite, attached but
	// without a mesh.
	Trivet3D::Scene::GeometryPtr l_pNoNode = m_pScene->CreatePrimitive( "noNode", Trivet3D::eCube, "cubeMesh", {}, { 2.0f, 2.0f, 2.0f } );
	Trivet3D::Scene::GeometryPtr l_pNoMesh = m_pScene->CreatePrimitive( "noMesh" );
	m_pScene->GetRootNode()->AttachObject( l_pNoMesh.get() );
	Trivet3D::Ray l_ray( P( 0, 0, -10 ), P( 0, 0, 1 ) );
	std::shared_ptr< Trivet3D::Face > l_pFace;
	// The last argument shows that a caller may pass null for a result it does not want.
	EXPECT_EQ( -1.0f, l_ray.Intersects( l_pNoNode.get(), &l_pFace, nullptr ) );
	EXPECT_EQ( -1.0f, l_ray.Intersects( l_pNoMesh.get(), &l_pFace, nullptr ) );
	EXPECT_EQ( -1.0f, l_ray.Intersects( nullptr, &l_pFace, nullptr ) );
	EXPECT_FALSE( l_pFace );

	// On the root node the cube is hit at its front face; a ray starting on that face does not hit it again.
	m_pScene->GetRootNode()->AttachObject( l_pNoNode.get() );
	// The cube of edge 2 is centred on its node, so its front face is at z = -1, 9 units from the
	// origin at -10.
	EXPECT_FLOAT_EQ( 9.0f, l_ray.Intersects( l_pNoNode.get(), &l_pFace, nullptr ) );
	EXPECT_TRUE( l_pFace );
	// Starts on the front face and heads inward, so the far face at z = 1 is the hit, 2 units on.
	// The next ray heads outward and has nothing ahead.
	EXPECT_FLOAT_EQ( 2.0f, Trivet3D::Ray( P( 0.25f, 0.25f, -1 ), P( 0, 0, 1 ) ).Intersects( l_pNoNode.get(), nullptr, nullptr ) );
	EXPECT_EQ( -1.0f, Trivet3D::Ray( P( 0.25f, 0.25f, -1 ), P( 0, 0, -1 ) ).Intersects( l_pNoNode.get(), nullptr, nullptr ) );
}

// The camera's pick ray: from its position plus the turned near offset, through the far-plane point.
TEST_F( Ray, PickRayFromATurnedAndMovedCamera )
{
	Trivet3D::Scene::SceneNodePtr l_pNode = m_pScene->CreateSceneNode( "eye" );
	l_pNode->SetPosition( 3.0f, -2.0f, 5.0f );
	Trivet::Math::Quaternion l_orientation( Point3( 0, 1, 0 ), Trivet::Math::Angle::FromDegrees( 40.0f ) );
	l_pNode->SetOrientation( l_orientation );
	Trivet3D::Scene::CameraPtr l_pCamera = m_pScene->CreateCamera( "camera", 200, 100, l_pNode, Trivet3D::Viewport::e3DView );
	ASSERT_TRUE( l_pCamera );
	// Identity matrices: the far-plane point under window point (x, y) is (2x / w - 1, 2y / h - 1, 1).
	Trivet3D::Pipeline::MatrixMode( Trivet3D::Pipeline::eProjection );
	Trivet3D::Pipeline::LoadIdentity();
	Trivet3D::Pipeline::MatrixMode( Trivet3D::Pipeline::eModelView );
	Trivet3D::Pipeline::LoadIdentity();

	// Window point (150, 25) in a 200 by 100 view gives 2 * 150 / 200 - 1 = 0.5 and 2 * 25 / 100 -
	// 1 = -0.5, the target used for the expected direction below.
	Trivet3D::Ray l_ray( 150, 25, *l_pCamera );
	// This quaternion keeps its real part at index 3, while GLM's constructor takes it first.
	glm::quat l_q( l_orientation[3], l_orientation[0], l_orientation[1], l_orientation[2] );
	// The near offset lies along the camera's own z axis, so the node's rotation has to turn it
	// before the position is added.
	glm::vec3 l_origin = glm::vec3( 3.0f, -2.0f, 5.0f ) + l_q * glm::vec3( 0.0f, 0.0f, l_pCamera->GetViewport()->GetNearView() );
	glm::vec3 l_dir = glm::normalize( glm::vec3( 0.5f, -0.5f, 1.0f ) - l_origin );
	EXPECT_NEAR( l_origin.x, l_ray.GetOrigin()[0], 1.0e-5f );
	EXPECT_NEAR( l_origin.y, l_ray.GetOrigin()[1], 1.0e-5f );
	EXPECT_NEAR( l_origin.z, l_ray.GetOrigin()[2], 1.0e-5f );
	EXPECT_NEAR( l_dir.x, l_ray.GetDirection()[0], 1.0e-5f );
	EXPECT_NEAR( l_dir.y, l_ray.GetDirection()[1], 1.0e-5f );
	EXPECT_NEAR( l_dir.z, l_ray.GetDirection()[2], 1.0e-5f );

	// The overload taking a point must build the very same ray, so these comparisons allow no
	// tolerance.
	Trivet3D::Ray l_same( Trivet::Math::Point< int, 2 >( 150, 25 ), *l_pCamera );
	EXPECT_EQ( l_ray.GetOrigin(), l_same.GetOrigin() );
	EXPECT_EQ( l_ray.GetDirection(), l_same.GetDirection() );
}
