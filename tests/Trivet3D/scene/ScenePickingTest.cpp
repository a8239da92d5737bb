/*
 * Tests how a scene picks geometry with a ray and how it takes in geometries from an importer. The
 * picking tests build primitives on scene nodes and shoot rays in world space through the scene's
 * Select. The randomised one compares the answer with a second one, found by moving triangles to
 * world space and intersecting them one by one. The import test replaces the importer's work with
 * a lambda, so that it can fail, throw or deliver geometries on demand, and then inspects the
 * registry, the log and the scene's lock.
 */
#include "Trivet3D/main/RecordingFixture.h"

#include "Trivet3D/main/Importer.h"
#include "Trivet3D/main/Ray.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/SmoothingGroup.h"
#include "Trivet3D/scene/Submesh.h"
#include "Trivet3D/scene/Vertex.h"

#include "trivetutils/Quaternion.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/intersect.hpp>

#include <atomic>
#include <random>
#include <stdexcept>
#include <thread>

using Trivet::String;
typedef Trivet::Math::Point< float, 3 > Point3;
typedef Trivet3D::Scene::SceneNodePtr SceneNodePtr;
typedef Trivet3D::Scene::GeometryPtr GeometryPtr;

namespace
{
	//! The face a ray hits first, found by testing every face of every visible geometry in world space.
	struct BruteForceHit
	{
		// Stays null when the ray hits nothing, which is how the test tells a miss.
		GeometryPtr m_pGeometry;
		std::shared_ptr< Trivet3D::Face > m_pFace;
		// Negative means no hit yet; accepted distances are zero or more, so the two cannot be
		// confused.
		float m_fDistance = -1.0f;
		//! The second nearest distance, to skip rays that hit two faces at nearly the same distance.
		float m_fRunnerUp = -1.0f;
		// In world space, unlike the vertex that Select hands back.
		glm::vec3 m_nearestCorner{};
	};

	class Scene : public TrivetTest::RecordingFixture
	{
	protected:
		Scene()
			: m_pScene( m_pSceneManager->CreateScene( "MainScene" ) )
		{
		}

		// Lets go of the scene while the base fixture, which holds the scene manager, still
		// exists.
		~Scene()override
		{
			m_pScene.reset();
		}

		// The mesh is named after the geometry: "b" gets the mesh "bMesh", a name that the test on
		// equal distances uses again to share it.
		GeometryPtr Primitive( String const & p_strName, Trivet3D::eMESH_TYPE p_eType, std::vector< unsigned int > const & p_arrayFaces, std::vector< float > const & p_arraySizes, SceneNodePtr const & p_pNode )
		{
			GeometryPtr l_pGeometry = m_pScene->CreatePrimitive( p_strName, p_eType, p_strName + "Mesh", p_arrayFaces, p_arraySizes );
			EXPECT_TRUE( l_pGeometry );
			l_pGeometry->GetMesh()->ComputeContainers();
			p_pNode->AttachObject( l_pGeometry.get() );
			return l_pGeometry;
		}

		// Climbs from the node to its root and puts the parent's matrix on the left at each step,
		// so that a child under a parent gives parent * child. A null node gives the identity.
		static glm::mat4 WorldMatrix( Trivet3D::SceneNode const * p_pNode )
		{
			glm::mat4 l_result( 1.0f );

			for ( ; p_pNode; p_pNode = p_pNode->GetParent() )
			{
				// This matrix is taken as the whole local transform; position and scale are not
				// applied separately.
				l_result = glm::make_mat4( p_pNode->GetRotationMatrix().const_ptr() ) * l_result;
			}

			return l_result;
		}

		// Tries the visible geometries without any early exit, so the answer does not depend on
		// the order of the faces. Distances are in multiples of p_dir, hence world units for the
		// normalised directions that the test passes.
		BruteForceHit BruteForce( glm::vec3 const & p_origin, glm::vec3 const & p_dir )const
		{
			BruteForceHit l_hit;

			for ( auto l_it = m_pScene->GetGeometriesIterator(); l_it != m_pScene->GetGeometriesEnd(); ++l_it )
			{
				GeometryPtr const & l_pGeometry = l_it->second;

				if ( !l_pGeometry->IsVisible() || !l_pGeometry->GetMesh() )
				{
					continue;
				}

				glm::mat4 const l_world = WorldMatrix( l_pGeometry->GetParent() );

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
								l_corners[c] = glm::vec3( l_world * glm::vec4( l_pt[0], l_pt[1], l_pt[2], 1.0f ) );
							}

							glm::vec2 l_bary;
							float l_fDistance = 0.0f;

							// A triangle crossed behind the origin has a negative distance and
							// must not count.
							if ( glm::intersectRayTriangle( p_origin, p_dir, l_corners[0], l_corners[1], l_corners[2], l_bary, l_fDistance ) && l_fDistance >= 0.0f )
							{
								if ( l_hit.m_fDistance < 0.0f || l_fDistance < l_hit.m_fDistance )
								{
									// The old best becomes the runner-up before it is overwritten.
									// Distances 5, 3, 4 in that order leave 3 as the nearest and 4
									// as the runner-up; after a single hit the runner-up is still
									// -1.
									l_hit.m_fRunnerUp = l_hit.m_fDistance;
									l_hit.m_fDistance = l_fDistance;
									l_hit.m_pGeometry = l_pGeometry;
									l_hit.m_pFace = l_pFace;
									glm::vec3 l_point = p_origin + p_dir * l_fDistance;
									int l_iNearest = 0;

									for ( int c = 1; c < 3; ++c )
									{
										// Strict comparison: of two equally near corners the one
										// with the lower index stays.
										if ( glm::distance( l_corners[c], l_point ) < glm::distance( l_corners[l_iNearest], l_point ) )
										{
											l_iNearest = c;
										}
									}

									l_hit.m_nearestCorner = l_corners[l_iNearest];
								}
								else if ( l_hit.m_fRunnerUp < 0.0f || l_fDistance < l_hit.m_fRunnerUp )
								{
									l_hit.m_fRunnerUp = l_fDistance;
								}
							}
						}
					}
				}
			}

			return l_hit;
		}

		struct Selection
		{
			GeometryPtr m_pGeometry;
			std::shared_ptr< Trivet3D::Submesh > m_pSubmesh;
			std::shared_ptr< Trivet3D::Face > m_pFace;
			Trivet3D::Vertex m_vertex;
		};

		// Runs the scene's Select with empty outputs and returns what it filled in.
		Selection Select( Point3 const & p_ptOrigin, Point3 const & p_ptDirection )
		{
			Selection l_selection;
			Trivet3D::Ray l_ray( p_ptOrigin, p_ptDirection );
			// A marker far outside the test geometry: if it is still there afterwards, Select left
			// the vertex alone.
			l_selection.m_vertex.GetCoords() = Point3( 1234.0f, 0.0f, 0.0f );
			m_pScene->Select( &l_ray, l_selection.m_pGeometry, l_selection.m_pSubmesh, &l_selection.m_pFace, &l_selection.m_vertex );
			return l_selection;
		}

	protected:
		Trivet3D::ScenePtr m_pScene;
	};

	//! An importer whose import is scripted by the test.
	class FakeImporter : public Trivet3D::Importer
	{
	public:
		explicit FakeImporter( Trivet3D::SceneManager * p_pManager )
			: Trivet3D::Importer( p_pManager )
		{
		}

		// Must be set before the import runs, since calling an empty std::function throws.
		std::function< bool( FakeImporter & ) > m_import;

		void Add( GeometryPtr const & p_pGeometry )
		{
			m_mapGeometries[p_pGeometry->GetName()] = p_pGeometry;
		}

	protected:
		// Lets an exception from the script pass through to the caller, which the throwing case
		// needs.
		bool _import()override
		{
			return m_import( *this );
		}
	};
}

TEST_F( Scene, SelectAgreesWithBruteForceOnMovedAndTurnedNodes )
{
	SceneNodePtr l_pParent = m_pScene->CreateSceneNode( "parent" );
	l_pParent->SetPosition( 4.0f, 1.0f, 6.0f );
	l_pParent->SetOrientation( Point3( 0, 0, 1 ), Trivet::Math::Angle::FromDegrees( 35.0f ) );
	SceneNodePtr l_pChild = m_pScene->CreateSceneNode( "child", l_pParent.get() );
	l_pChild->SetPosition( 0.0f, -5.0f, 2.0f );
	l_pChild->SetOrientation( Point3( 1, 1, 1 ), Trivet::Math::Angle::FromDegrees( 50.0f ) );
	// An uneven scale makes lengths in the node's space differ from world lengths, so hits
	// compared by their local distances could come out in the wrong order.
	l_pChild->SetScale( 1.5f, 0.5f, 1.0f );
	SceneNodePtr l_pOther = m_pScene->CreateSceneNode( "other" );
	l_pOther->SetPosition( -3.0f, 2.0f, 9.0f );
	Primitive( "box", Trivet3D::eCube, {}, { 2.0f, 3.0f, 1.5f }, l_pParent );
	Primitive( "ball", Trivet3D::eSphere, { 10 }, { 1.5f }, l_pChild );
	Primitive( "ring", Trivet3D::eTorus, { 10, 8 }, { 2.0f, 0.5f }, l_pOther );

	// The fixed seed repeats the same rays on each run, so the ray number in a failure trace can
	// be looked up again.
	std::mt19937 l_random( 11u );
	std::uniform_real_distribution< float > l_coord( -1.0f, 1.0f );
	// The child's centre depends on its parent's position and turn, so it is computed; the other
	// two nodes hang at the top and use their own positions.
	glm::vec3 const l_centres[3] = { glm::vec3( 4, 1, 6 ), glm::vec3( WorldMatrix( l_pChild.get() ) * glm::vec4( 0, 0, 0, 1 ) ), glm::vec3( -3, 2, 9 ) };
	int l_iHits = 0;
	int l_iMisses = 0;

	for ( int i = 0; i < 600; ++i )
	{
		// Origins lie at z from -25 to -15, well in front of the shapes. Targets stray up to 3
		// units per axis from a centre, enough to give both hits and misses.
		glm::vec3 l_origin( 20.0f * l_coord( l_random ), 20.0f * l_coord( l_random ), -20.0f + 5.0f * l_coord( l_random ) );
		glm::vec3 l_target = l_centres[i % 3] + 3.0f * glm::vec3( l_coord( l_random ), l_coord( l_random ), l_coord( l_random ) );
		glm::vec3 l_dir = glm::normalize( l_target - l_origin );
		BruteForceHit l_expected = BruteForce( l_origin, l_dir );

		// Two faces within rounding of each other (an edge or a corner) may be taken either way.
		if ( l_expected.m_fDistance >= 0.0f && l_expected.m_fRunnerUp >= 0.0f && l_expected.m_fRunnerUp - l_expected.m_fDistance < 1.0e-3f )
		{
			continue;
		}

		Selection l_selection = Select( Point3( l_origin.x, l_origin.y, l_origin.z ), Point3( l_dir.x, l_dir.y, l_dir.z ) );
		SCOPED_TRACE( "ray " + std::to_string( i ) );

		if ( !l_expected.m_pGeometry )
		{
			++l_iMisses;
			EXPECT_FALSE( l_selection.m_pGeometry );
			EXPECT_FALSE( l_selection.m_pSubmesh );
			EXPECT_FALSE( l_selection.m_pFace );
			EXPECT_EQ( Point3( 1234.0f, 0.0f, 0.0f ), l_selection.m_vertex.GetCoords() );
		}
		else
		{
			++l_iHits;
			EXPECT_EQ( l_expected.m_pGeometry, l_selection.m_pGeometry );
			EXPECT_EQ( l_expected.m_pFace, l_selection.m_pFace );
			// Stops here on null. The primitives are expected to be hit in their submesh 0.
			ASSERT_TRUE( l_selection.m_pSubmesh );
			EXPECT_EQ( l_expected.m_pGeometry->GetMesh()->GetSubmesh( 0 ), l_selection.m_pSubmesh );
			// The corner nearest to the hit point, as the mesh stores it.
			glm::mat4 l_world = WorldMatrix( l_expected.m_pGeometry->GetParent() );
			// The vertex comes back in mesh space and must go through the node's matrix before it
			// can be compared with the world corner.
			Point3 const & l_corner = l_selection.m_vertex.GetCoords();
			glm::vec3 l_cornerInWorld( l_world * glm::vec4( l_corner[0], l_corner[1], l_corner[2], 1.0f ) );
			EXPECT_LT( glm::distance( l_expected.m_nearestCorner, l_cornerInWorld ), 1.0e-3f );
		}
	}

	// Without these floors the loop could pass with hardly any hits or misses compared. Rays
	// skipped as ambiguous count in neither.
	EXPECT_GT( l_iHits, 150 );
	EXPECT_GT( l_iMisses, 100 );
}

TEST_F( Scene, SelectTakesTheNearestAndSkipsHiddenGeometries )
{
	SceneNodePtr l_pNear = m_pScene->CreateSceneNode( "near" );
	l_pNear->SetPosition( 0.0f, 0.0f, 5.0f );
	SceneNodePtr l_pFar = m_pScene->CreateSceneNode( "far" );
	l_pFar->SetPosition( 0.0f, 0.0f, 15.0f );
	// Named so that the far one comes first in name order: distance decides, not order.
	GeometryPtr l_pFarBox = Primitive( "a far", Trivet3D::eCube, {}, { 2.0f, 2.0f, 2.0f }, l_pFar );
	// The near box spans z from 4 to 6 and the far one from 14 to 16.
	GeometryPtr l_pNearBox = Primitive( "b near", Trivet3D::eCube, {}, { 2.0f, 2.0f, 2.0f }, l_pNear );

	Selection l_selection = Select( Point3( 0.25f, 0.25f, 0.0f ), Point3( 0.0f, 0.0f, 1.0f ) );
	EXPECT_EQ( l_pNearBox, l_selection.m_pGeometry );
	ASSERT_TRUE( l_selection.m_pFace );
	// The face hit is the near box's front face, at z = 4 in the world (z = -1 in the box's space).
	for ( uint32_t c = 0; c < 3; ++c )
	{
		EXPECT_FLOAT_EQ( -1.0f, l_selection.m_pFace->GetVertex( c ).GetCoords()[2] );
	}

	// From inside the near box, its back face is the nearest hit.
	l_selection = Select( Point3( 0.25f, 0.25f, 5.0f ), Point3( 0.0f, 0.0f, 1.0f ) );
	// The origin is at the box's centre: the front face at z = 4 lies behind it, the back face at
	// z = 6 is one unit ahead, at z = 1 in the box's space.
	EXPECT_EQ( l_pNearBox, l_selection.m_pGeometry );
	ASSERT_TRUE( l_selection.m_pFace );
	EXPECT_FLOAT_EQ( 1.0f, l_selection.m_pFace->GetVertex( 0 ).GetCoords()[2] );

	// Hidden geometries are never selected.
	l_pNearBox->SetVisible( false );
	EXPECT_EQ( l_pFarBox, Select( Point3( 0.25f, 0.25f, 0.0f ), Point3( 0.0f, 0.0f, 1.0f ) ).m_pGeometry );
	l_pFarBox->SetVisible( false );
	EXPECT_FALSE( Select( Point3( 0.25f, 0.25f, 0.0f ), Point3( 0.0f, 0.0f, 1.0f ) ).m_pGeometry );

	// Behind the origin nothing counts.
	l_pNearBox->SetVisible( true );
	l_pFarBox->SetVisible( true );
	// Both boxes are visible again, so only their place behind z = 30 can explain the miss.
	EXPECT_FALSE( Select( Point3( 0.25f, 0.25f, 30.0f ), Point3( 0.0f, 0.0f, 1.0f ) ).m_pGeometry );
}

TEST_F( Scene, SelectKeepsNameOrderOnEqualDistances )
{
	SceneNodePtr l_pNode = m_pScene->CreateSceneNode( "node" );
	l_pNode->SetPosition( 0.0f, 0.0f, 5.0f );
	GeometryPtr l_pB = Primitive( "b", Trivet3D::eCube, {}, { 2.0f, 2.0f, 2.0f }, l_pNode );
	// "bMesh" exists already, so the empty size lists do not matter and both geometries share one
	// mesh on one node. Created second but first by name, "a" must win the tie.
	GeometryPtr l_pA = m_pScene->CreatePrimitive( "a", Trivet3D::eCube, "bMesh", {}, {} );
	ASSERT_TRUE( l_pA );
	l_pNode->AttachObject( l_pA.get() );
	EXPECT_EQ( l_pA, Select( Point3( 0.25f, 0.25f, 0.0f ), Point3( 0.0f, 0.0f, 1.0f ) ).m_pGeometry );
}

TEST_F( Scene, ImportExternalTakesTheNewGeometries )
{
	GeometryPtr l_pExisting = m_pScene->CreatePrimitive( "existing", Trivet3D::eCube, "cubeMesh", {}, { 1.0f, 1.0f, 1.0f } );
	// Building the lists clears the changed flag, so that a later change can only come from the
	// import.
	m_pScene->CreateList( Trivet3D::eFlat, false );
	ASSERT_FALSE( m_pScene->HasChanged() );
	FakeImporter l_importer( m_pSceneManager.get() );
	GeometryPtr l_pNew = std::make_shared< Trivet3D::Geometry >( m_pScene.get(), l_pExisting->GetMesh(), nullptr, "new" );
	// Same name as a registered geometry: the import must leave it out and keep the existing one.
	GeometryPtr l_pClash = std::make_shared< Trivet3D::Geometry >( m_pScene.get(), l_pExisting->GetMesh(), nullptr, "existing" );

	// A failed import changes nothing.
	l_importer.m_import = []( FakeImporter & p_importer ) { (void)p_importer; return false; };
	EXPECT_FALSE( m_pScene->ImportExternal( m_folder.File( "model.ase" ), &l_importer ) );
	EXPECT_FALSE( m_pScene->HasChanged() );

	// A throwing import is caught and leaves the scene unlocked.
	l_importer.m_import = []( FakeImporter & ) -> bool { throw std::runtime_error( "cannot open" ); };
	m_log.Clear();
	EXPECT_FALSE( m_pScene->ImportExternal( m_folder.File( "model.ase" ), &l_importer ) );
	EXPECT_EQ( std::vector< std::string >{ "Scene :: ImportExternal - The import of " + m_folder.File( "model.ase" ) + " failed: cannot open" }, Errors() );
	std::atomic< bool > l_bLocked{ false };
	std::thread l_other( [&]()
	{
		// Tried from another thread, because a mutex that its owner may lock again would let this
		// thread in even if the import had left it locked.
		l_bLocked = m_pScene->GetMutex().TryLock();

		if ( l_bLocked )
		{
			m_pScene->GetMutex().Unlock();
		}
	} );
	l_other.join();
	EXPECT_TRUE( l_bLocked );

	l_importer.m_import = [&]( FakeImporter & p_importer ) { p_importer.Add( l_pNew ); p_importer.Add( l_pClash ); return true; };
	m_log.Clear();
	EXPECT_TRUE( m_pScene->ImportExternal( m_folder.File( "model.ase" ), &l_importer ) );
	EXPECT_EQ( l_pNew, m_pScene->GetGeometry( "new" ) );
	EXPECT_EQ( l_pExisting, m_pScene->GetGeometry( "existing" ) );
	EXPECT_TRUE( m_pScene->HasChanged() );
	// Only "new" is queued; the clashing geometry adds nothing to the count.
	EXPECT_EQ( 1u, m_pScene->GetNbNewGeometries() );
	std::vector< std::string > l_arrayAdded;

	// Other messages may be logged as well, so only the lines about added geometries are compared.
	for ( std::string const & l_strLine : m_log.Messages() )
	{
		if ( l_strLine.find( "_importExternal" ) != std::string::npos )
		{
			l_arrayAdded.push_back( l_strLine );
		}
	}

	EXPECT_EQ( std::vector< std::string >{ "_importExternal - Geometry new added" }, l_arrayAdded );
	EXPECT_FALSE( m_pScene->ImportExternal( m_folder.File( "model.ase" ), nullptr ) );
}
