/*
 * Tests what a scene does with its nodes, lights, cameras and geometries: creating, refusing taken
 * names, renaming, removing, merging, clearing, drawing and animating. Outcomes are read from
 * returned pointers, registry counts, exact log messages and recorded render calls, so logs are
 * cleared just before the step under test. Removal works in stages that several tests lean on: a
 * removed object is kept until the next Render, and a geometry still waiting for its buffers until
 * the next CreateList. Two tests run a render thread beside the editing one, where the scene's
 * lock has to keep them apart.
 */
#include "SceneFixture.h"

#include "Trivet3D/scene/AnimatedObjectGroup.h"
#include "Trivet3D/scene/Animation.h"
#include "Trivet3D/scene/AnimationManager.h"
#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/DirectionalLight.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/KeyFrame.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/main/FrameEvent.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/PnTrianglesDivider.h"
#include "Trivet3D/scene/PointLight.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/SpotLight.h"
#include "Trivet3D/scene/Submesh.h"

#include "trivetutils/Colour.h"
#include "trivetutils/ScopedLock.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using Trivet::String;
using Trivet::Math::Colour;
using Trivet3D::CameraPtr;
using Trivet3D::DirectionalLight;
using Trivet3D::Geometry;
using Trivet3D::GeometryPtr;
using Trivet3D::LightPtr;
using Trivet3D::Mesh;
using Trivet3D::PointLight;
using Trivet3D::SceneNodePtr;
using Trivet3D::ScenePtr;
using Trivet3D::SpotLight;
using Trivet3D::Viewport;
using Trivet3D::eTriangles;

namespace
{
	// Part of the expected texts, so that the tests also check whether a refusal is logged as a
	// warning; several messages in the table below come without it.
	std::string const Warning = "***WARNING*** ";

	class Scene : public TrivetTest::SceneFixture
	{
	protected:
		//! A cube mesh of the scene manager, created once.
		std::shared_ptr< Mesh > CubeMesh( String const & p_strName = "CubeMesh" )
		{
			std::shared_ptr< Mesh > l_pMesh = m_pManager->GetMeshManager()->GetElementByName( p_strName );

			if ( !l_pMesh )
			{
				// Reached only when the lookup finds nothing. Geometries made in one test thus
				// share a single mesh, which is why face and vertex totals are multiples of this
				// mesh's counts.
				l_pMesh = m_pManager->GetMeshManager()->CreateMesh( p_strName, { 1, 1, 1 }, { 1.0f, 1.0f, 1.0f }, Trivet3D::eCube );
			}

			return l_pMesh;
		}

		// Given a node, the geometry hangs on it at once, but it is not in the scene's registry
		// until the caller passes it to AddGeometry. Tests use that gap to get objects that are in
		// the tree and yet unregistered.
		GeometryPtr NewGeometry( Trivet3D::Scene & p_scene, String const & p_strName, SceneNodePtr p_pNode )
		{
			return GeometryPtr( new Geometry( &p_scene, CubeMesh(), p_pNode, p_strName ) );
		}
	};

	// One row of the table of name clashes: m_first takes the name, m_second asks for it again,
	// and m_registry checks that the first owner is still in place.
	struct DuplicateCase
	{
		char const * m_szName;
		std::function< void( Trivet3D::Scene & ) > m_first;
		//! Runs the duplicate call; true when its result is what the rule wants.
		std::function< bool( Trivet3D::Scene & ) > m_second;
		// The one message that the second call must log; more messages, or none, fail the case.
		std::string m_strMessage;
		std::function< bool( Trivet3D::Scene & ) > m_registry;
	};
}

TEST_F( Scene, ANewSceneHoldsOnlyItsRootNode )
{
	EXPECT_EQ( "MainScene", m_pScene->GetName() );
	EXPECT_EQ( "RootNode", m_pScene->GetRootNode()->GetName() );
	// The root node is found by name, yet the node iterators below are equal: it is not listed
	// among the scene's nodes.
	EXPECT_EQ( m_pScene->GetRootNode(), m_pScene->GetNode( "RootNode" ) );
	EXPECT_TRUE( m_pScene->GetRootNode()->IsDisplayable() );
	EXPECT_EQ( nullptr, m_pScene->GetRootCamera() );
	EXPECT_EQ( m_pScene->GetNodesIterator(), m_pScene->GetNodesEnd() );
	EXPECT_EQ( m_pScene->GetLightsIterator(), m_pScene->GetLightsEnd() );
	EXPECT_EQ( m_pScene->GetGeometriesIterator(), m_pScene->GetGeometriesEnd() );
	EXPECT_EQ( m_pScene->GetCamerasIterator(), m_pScene->GetCamerasEnd() );
	EXPECT_EQ( Colour( 0.0f, 0.0f, 0.0f, 0.0f ), m_pScene->GetAmbientLight() );
	EXPECT_FALSE( m_pScene->HasChanged() );
}

TEST_F( Scene, EachOperationTreatsATakenNameByItsOwnRule )
{
	// The lambdas capture these by reference: m_first fills one in, and the later lambdas of the
	// same row compare against it.
	SceneNodePtr l_pNode;
	CameraPtr l_pCamera;
	LightPtr l_pLight;
	GeometryPtr l_pGeometry;
	// The rules differ on purpose. A clash in CreateSceneNode, or in CreatePrimitive by name
	// alone, returns the existing object; CreateCamera and CreatePrimitive by type return null.
	// CreateLight returns the existing light only if it is of the requested kind, so asking for a
	// SpotLight under a PointLight's name gives null. The Add calls keep the first object. A node
	// created with an empty name is registered under the empty name but calls itself "SceneNode_"
	// and more, so a second empty request still clashes.
	std::vector< DuplicateCase > const l_cases =
	{
		{ "CreateSceneNode", [&]( Trivet3D::Scene & p_scene ) { l_pNode = p_scene.CreateSceneNode( "N" ); },
			[&]( Trivet3D::Scene & p_scene ) { return p_scene.CreateSceneNode( "N" ) == l_pNode; },
			Warning + "CreateSceneNode - Can't create scene node N - Another scene node with the same name already exists",
			[&]( Trivet3D::Scene & p_scene ) { return p_scene.GetNode( "N" ) == l_pNode; } },
		{ "CreateSceneNode RootNode", []( Trivet3D::Scene & ) {},
			[]( Trivet3D::Scene & p_scene ) { return p_scene.CreateSceneNode( "RootNode" ) == p_scene.GetRootNode(); },
			Warning + "CreateSceneNode - Can't create scene node RootNode - Another scene node with the same name already exists",
			[]( Trivet3D::Scene & p_scene ) { return p_scene.GetNodesIterator() == p_scene.GetNodesEnd(); } },
		{ "CreateSceneNode empty", [&]( Trivet3D::Scene & p_scene ) { l_pNode = p_scene.CreateSceneNode( "" ); },
			[&]( Trivet3D::Scene & p_scene ) { return p_scene.CreateSceneNode( "" ) == l_pNode; },
			Warning + "CreateSceneNode - Can't create scene node  - Another scene node with the same name already exists",
			[&]( Trivet3D::Scene & p_scene ) { return p_scene.GetNode( "" ) == l_pNode && l_pNode->GetName().find( "SceneNode_" ) == 0; } },
		{ "CreateCamera", [&]( Trivet3D::Scene & p_scene ) { l_pCamera = p_scene.CreateCamera( "C", 100, 100, p_scene.GetRootNode(), Viewport::e3DView ); },
			[]( Trivet3D::Scene & p_scene ) { return !p_scene.CreateCamera( "C", 10, 10, p_scene.GetRootNode(), Viewport::e2DView ); },
			"CreateCamera - Can't create camera C - A camera with that name already exists",
			[&]( Trivet3D::Scene & p_scene ) { return p_scene.GetRootCamera() == l_pCamera && p_scene.GetCamerasIterator()->second == l_pCamera; } },
		{ "CreateLight", [&]( Trivet3D::Scene & p_scene ) { l_pLight = p_scene.CreateLight< PointLight >( "L", p_scene.GetRootNode() ); },
			[&]( Trivet3D::Scene & p_scene ) { return p_scene.CreateLight< PointLight >( "L", p_scene.GetRootNode() ) == l_pLight; },
			Warning + "CreateLight - Can't create light L - A light with that name already exists",
			[&]( Trivet3D::Scene & p_scene ) { return p_scene.GetLights().size() == 1 && p_scene.GetLights().begin()->second == l_pLight; } },
		{ "CreateLight of another kind", [&]( Trivet3D::Scene & p_scene ) { l_pLight = p_scene.CreateLight< PointLight >( "L", p_scene.GetRootNode() ); },
			[]( Trivet3D::Scene & p_scene ) { return !p_scene.CreateLight< SpotLight >( "L", p_scene.GetRootNode() ); },
			Warning + "CreateLight - Can't create light L - A light with that name already exists",
			[&]( Trivet3D::Scene & p_scene ) { return p_scene.GetLights().begin()->second == l_pLight; } },
		{ "CreatePrimitive by name", [&]( Trivet3D::Scene & p_scene ) { l_pGeometry = NewGeometry( p_scene, "G", nullptr ); p_scene.AddGeometry( l_pGeometry ); },
			[&]( Trivet3D::Scene & p_scene ) { return p_scene.CreatePrimitive( "G" ) == l_pGeometry; },
			Warning + "CreatePrimitive - Can't create primitive G - Another primitive with the same name already exists",
			[&]( Trivet3D::Scene & p_scene ) { return p_scene.GetNbGeometries() == 1; } },
		{ "CreatePrimitive by type", [&]( Trivet3D::Scene & p_scene ) { l_pGeometry = NewGeometry( p_scene, "G", nullptr ); p_scene.AddGeometry( l_pGeometry ); },
			[]( Trivet3D::Scene & p_scene ) { return !p_scene.CreatePrimitive( "G", Trivet3D::eCube, "CubeMesh", { 1, 1, 1 }, { 1.0f, 1.0f, 1.0f } ); },
			"CreatePrimitive - Can't create primitive G - Another primitive with the same name already exists",
			[&]( Trivet3D::Scene & p_scene ) { return p_scene.GetGeometry( "G" ) == l_pGeometry; } },
		{ "AddNode", [&]( Trivet3D::Scene & p_scene ) { l_pNode = p_scene.CreateSceneNode( "N" ); },
			[&]( Trivet3D::Scene & p_scene ) { p_scene.AddNode( std::make_shared< Trivet3D::SceneNode >( &p_scene, "N" ) ); return true; },
			"AddNode - Can't add node N - A node with that name already exists",
			[&]( Trivet3D::Scene & p_scene ) { return p_scene.GetNode( "N" ) == l_pNode; } },
		{ "AddLight", [&]( Trivet3D::Scene & p_scene ) { l_pLight = p_scene.CreateLight< DirectionalLight >( "L", nullptr ); },
			[]( Trivet3D::Scene & p_scene ) { p_scene.AddLight( std::make_shared< DirectionalLight >( &p_scene, nullptr, "L" ) ); return true; },
			"AddLight - Can't add light L - A light with that name already exists",
			[&]( Trivet3D::Scene & p_scene ) { return p_scene.GetLights().begin()->second == l_pLight; } },
		{ "AddGeometry", [&]( Trivet3D::Scene & p_scene ) { l_pGeometry = NewGeometry( p_scene, "G", nullptr ); p_scene.AddGeometry( l_pGeometry ); },
			[&]( Trivet3D::Scene & p_scene ) { p_scene.AddGeometry( NewGeometry( p_scene, "G", nullptr ) ); return true; },
			"AddGeometry - Can't add geometry G - A geometry with that name already exists",
			[&]( Trivet3D::Scene & p_scene ) { return p_scene.GetGeometry( "G" ) == l_pGeometry && p_scene.GetNbNewGeometries() == 1; } },
	};

	for ( DuplicateCase const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		// A fresh scene for each case, so that the names "N", "L" and "G" can be used again
		// without clashing across rows.
		ScenePtr l_pScene = std::make_shared< Trivet3D::Scene >( m_pManager.get(), l_case.m_szName );
		l_case.m_first( *l_pScene );
		// Drops what the setup logged; only the duplicate call's messages are compared.
		m_log.Clear();
		EXPECT_TRUE( l_case.m_second( *l_pScene ) );
		EXPECT_EQ( std::vector< std::string >{ l_case.m_strMessage }, m_log.Messages() );
		EXPECT_TRUE( l_case.m_registry( *l_pScene ) );
		// Releases the objects while this case's scene still exists; the scene itself goes at the
		// end of the loop body.
		l_pNode.reset();
		l_pCamera.reset();
		l_pLight.reset();
		l_pGeometry.reset();
	}
}

TEST_F( Scene, CreatePrimitiveReusesARegisteredMeshAndQueuesTheGeometry )
{
	GeometryPtr l_pFirst = m_pScene->CreatePrimitive( "First", Trivet3D::eCube, "Box", { 1, 1, 1 }, { 1.0f, 2.0f, 3.0f } );
	ASSERT_TRUE( l_pFirst );
	// The first use of a mesh name logs three steps: the mesh, its normals and the geometry.
	EXPECT_EQ( ( std::vector< std::string >{ "CreatePrimitive - Mesh Box created", "CreatePrimitive - Normals setting finished", "CreatePrimitive - Geometry First created" } ), Messages( "CreatePrimitive" ) );
	m_log.Clear();
	GeometryPtr l_pSecond = m_pScene->CreatePrimitive( "Second", Trivet3D::eCube, "Box", { 1, 1, 1 }, { 1.0f, 2.0f, 3.0f } );
	ASSERT_TRUE( l_pSecond );
	// With "Box" already registered, the mesh and normals steps are left out and only the geometry
	// is reported.
	EXPECT_EQ( std::vector< std::string >{ "CreatePrimitive - Geometry Second created" }, Messages( "CreatePrimitive" ) );
	EXPECT_EQ( l_pFirst->GetMesh(), l_pSecond->GetMesh() );
	EXPECT_EQ( 2u, m_pScene->GetNbGeometries() );
	// Both geometries wait for their buffers, although they share one mesh.
	EXPECT_EQ( 2u, m_pScene->GetNbNewGeometries() );
	EXPECT_TRUE( m_pScene->HasChanged() );

	m_log.Clear();
	// "Flat" is a new mesh name, so the empty lists matter here: the mesh gets as far as being
	// created, then fails, and the call returns null.
	EXPECT_FALSE( m_pScene->CreatePrimitive( "Third", Trivet3D::eCube, "Flat", {}, {} ) );
	EXPECT_EQ( ( std::vector< std::string >{ "CreatePrimitive - Mesh Flat created", "CreatePrimitive - Can't create primitive Third - Mesh creation failed" } ), Messages( "CreatePrimitive" ) );

	// By name alone, a geometry that the registry does not keep.
	GeometryPtr l_pLoose = m_pScene->CreatePrimitive( "Loose" );
	ASSERT_TRUE( l_pLoose );
	EXPECT_EQ( nullptr, m_pScene->GetGeometry( "Loose" ) );
	EXPECT_EQ( nullptr, l_pLoose->GetMesh() );
}

TEST_F( Scene, CreateListBuildsThePendingGeometriesOrElseTheWholeTree )
{
	SceneNodePtr l_pNode = m_pScene->CreateSceneNode( "N" );
	GeometryPtr l_pA = NewGeometry( *m_pScene, "A", l_pNode );
	// B hangs on the root node but is not added, so only a walk over the tree can find it.
	GeometryPtr l_pB = NewGeometry( *m_pScene, "B", m_pScene->GetRootNode() );
	m_pScene->AddGeometry( l_pA );
	unsigned int l_uiFaces = CubeMesh()->GetNbFaces();
	unsigned int l_uiVertex = CubeMesh()->GetNbVertex();
	// With zero faces the comparisons of totals below would hold without proving anything.
	ASSERT_GT( l_uiFaces, 0u );

	// A is pending, so only A is built and counted; B stays without lists even though it is in the
	// tree.
	m_pScene->CreateList( Trivet3D::eSmooth, false );
	EXPECT_EQ( l_uiFaces, m_pScene->GetNbFaces() );
	EXPECT_EQ( std::vector< std::string >{ "CreateList - MainScene - NbVertex : " + std::to_string( l_uiVertex ) + " - NbFaces : " + std::to_string( l_uiFaces ) }, Messages( "CreateList" ) );
	EXPECT_TRUE( l_pA->HasListsCreated() );
	EXPECT_FALSE( l_pB->HasListsCreated() );
	EXPECT_EQ( Trivet3D::eSmooth, l_pA->GetNormalsMode() );
	// The pending queue is now empty, which is what sends the next call over the whole tree.
	EXPECT_FALSE( m_pScene->HasChanged() );

	// Nothing pending: the whole tree, the unregistered B included.
	m_log.Clear();
	m_pScene->CreateList( Trivet3D::eFlat, false );
	// The totals are counted afresh, not added to the earlier ones: A and B give twice the mesh's
	// faces, where adding on top of the first call would give three times.
	EXPECT_EQ( 2 * l_uiFaces, m_pScene->GetNbFaces() );
	EXPECT_EQ( 2 * l_uiVertex, m_pScene->GetNbVertex() );
	EXPECT_TRUE( l_pB->HasListsCreated() );
	std::string const l_strCounts = "Geometry :: CreateBuffers - NbVertex : " + std::to_string( l_uiVertex ) + ", NbFaces : " + std::to_string( l_uiFaces );
	// One pair of lines for each of the two geometries, A being built a second time.
	EXPECT_EQ( ( std::vector< std::string >{ "Geometry :: CreateBuffers - 0", l_strCounts, "Geometry :: CreateBuffers - 0", l_strCounts } ), Messages( "Geometry :: CreateBuffers" ) );

	// A geometry removed before the list is built still gets its buffers.
	GeometryPtr l_pC = NewGeometry( *m_pScene, "C", l_pNode );
	// Added and removed before any list is built: the geometry leaves the registry but not the
	// queue of pending buffers.
	m_pScene->AddGeometry( l_pC );
	m_pScene->RemoveGeometry( l_pC );
	m_pScene->CreateList( Trivet3D::eFlat, false );
	EXPECT_TRUE( l_pC->HasListsCreated() );
	// B was not registered, so it is taken off the root node by hand before the pointers to it go.
	l_pB->Detach();
}

TEST_F( Scene, RemovedObjectsLiveUntilTheNextRender )
{
	SceneNodePtr l_pNode = m_pScene->CreateSceneNode( "N" );
	// The first camera of a scene also becomes its root camera, which matters for its lifetime at
	// the end of this test.
	CameraPtr l_pCamera = m_pScene->CreateCamera( "C", 10, 10, l_pNode, Viewport::e3DView );
	LightPtr l_pLight = m_pScene->CreateLight< PointLight >( "L", l_pNode );
	GeometryPtr l_pGeometry = NewGeometry( *m_pScene, "G", l_pNode );
	m_pScene->AddGeometry( l_pGeometry );
	// Never registered: removal keeps it all the same.
	GeometryPtr l_pLoose = NewGeometry( *m_pScene, "Loose", m_pScene->GetRootNode() );
	// Weak pointers watch the objects without keeping them alive, so once the local pointers are
	// reset only the scene can hold them.
	std::weak_ptr< Trivet3D::SceneNode > l_wpNode = l_pNode;
	std::weak_ptr< Trivet3D::Camera > l_wpCamera = l_pCamera;
	std::weak_ptr< Trivet3D::Light > l_wpLight = l_pLight;
	std::weak_ptr< Geometry > l_wpGeometry = l_pGeometry;
	std::weak_ptr< Geometry > l_wpLoose = l_pLoose;

	m_pScene->RemoveLight( l_pLight );
	m_pScene->RemoveGeometry( l_pGeometry );
	m_pScene->RemoveGeometry( l_pLoose );
	m_pScene->RemoveCamera( l_pCamera );
	m_pScene->RemoveNode( l_pNode );
	// From here on, an object that is still alive is held by the scene.
	l_pNode.reset();
	l_pCamera.reset();
	l_pLight.reset();
	l_pGeometry.reset();
	l_pLoose.reset();
	EXPECT_EQ( nullptr, m_pScene->GetNode( "N" ) );
	EXPECT_EQ( nullptr, m_pScene->GetGeometry( "G" ) );
	EXPECT_TRUE( m_pScene->GetLights().empty() );
	EXPECT_EQ( 1u, m_pScene->GetNbNodesToDelete() );
	// The light, the camera and both geometries, the unregistered one included.
	EXPECT_EQ( 4u, m_pScene->GetNbObjectsToDelete() );
	EXPECT_FALSE( l_wpNode.expired() || l_wpCamera.expired() || l_wpLight.expired() || l_wpGeometry.expired() || l_wpLoose.expired() );
	// Still attached until then.
	EXPECT_EQ( m_pScene->GetRootNode().get(), l_wpLoose.lock()->GetParent() );
	EXPECT_TRUE( m_pScene->GetRootNode()->HasChild( "N" ) );

	// Render empties both deletion lists; until then a removed object could still be drawn by a
	// frame under way.
	m_pScene->Render( eTriangles, 0.0f );
	EXPECT_TRUE( l_wpNode.expired() && l_wpLight.expired() && l_wpLoose.expired() );
	// The registered geometry still waits for its buffers, detached, until the next list is built.
	ASSERT_FALSE( l_wpGeometry.expired() );
	EXPECT_EQ( nullptr, l_wpGeometry.lock()->GetParent() );
	// Building the lists uses up the pending queue and with it the last reference to the geometry.
	m_pScene->CreateList( Trivet3D::eFlat, false );
	EXPECT_TRUE( l_wpGeometry.expired() );
	// The first camera is the root camera, which the scene keeps; its node is gone.
	ASSERT_FALSE( l_wpCamera.expired() );
	EXPECT_EQ( l_wpCamera.lock(), m_pScene->GetRootCamera() );
	EXPECT_EQ( nullptr, l_wpCamera.lock()->GetParent() );
	EXPECT_TRUE( m_pScene->GetRootNode()->GetChilds().empty() );
	EXPECT_TRUE( m_pScene->GetRootNode()->GetAttachedObjects().empty() );
	// The sum of two unsigned counts is zero only if both are zero.
	EXPECT_EQ( 0u, m_pScene->GetNbNodesToDelete() + m_pScene->GetNbObjectsToDelete() );
}

TEST_F( Scene, RemoveFindsTheObjectItselfNotItsName )
{
	// A node created without a name is registered under the empty name, but named otherwise.
	SceneNodePtr l_pUnnamed = m_pScene->CreateSceneNode( "" );
	// The node's own name is not its key here, so a removal that looked the name up would miss it
	// and leave the entry behind.
	m_pScene->RemoveNode( l_pUnnamed );
	EXPECT_EQ( nullptr, m_pScene->GetNode( "" ) );

	GeometryPtr l_pRegistered = NewGeometry( *m_pScene, "G", nullptr );
	m_pScene->AddGeometry( l_pRegistered );
	GeometryPtr l_pNamesake = NewGeometry( *m_pScene, "G", nullptr );
	// Shares only the name with the registered geometry; removing it must not take the other one
	// out.
	m_pScene->RemoveGeometry( l_pNamesake );
	EXPECT_EQ( l_pRegistered, m_pScene->GetGeometry( "G" ) );

	LightPtr l_pLight = m_pScene->CreateLight< PointLight >( "L", nullptr );
	// Another kind of light under the same name. No local pointer is kept to it, so after the call
	// only the scene can hold it.
	m_pScene->RemoveLight( LightPtr( new DirectionalLight( m_pScene.get(), nullptr, "L" ) ) );
	EXPECT_EQ( l_pLight, m_pScene->GetLights().at( "L" ) );
	// Works off the removals, those of the two unregistered objects included.
	m_pScene->Render( eTriangles, 0.0f );
}

TEST_F( Scene, RenamedObjectsStayFoundByTheirNodeAndTheirScene )
{
	SceneNodePtr l_pNode = m_pScene->CreateSceneNode( "N" );
	GeometryPtr l_pGeometry = NewGeometry( *m_pScene, "G", l_pNode );
	m_pScene->AddGeometry( l_pGeometry );
	LightPtr l_pLight = m_pScene->CreateLight< PointLight >( "L", l_pNode );
	CameraPtr l_pCamera = m_pScene->CreateCamera( "C", 10, 10, l_pNode, Viewport::e3DView );

	// A rename has to change the key in two maps, the scene's registry and the node's attached
	// objects; the checks below look at both.
	EXPECT_TRUE( l_pGeometry->SetName( "G2" ) );
	EXPECT_TRUE( l_pLight->SetName( "L2" ) );
	EXPECT_TRUE( l_pCamera->SetName( "C2" ) );
	EXPECT_EQ( l_pGeometry, m_pScene->GetGeometry( "G2" ) );
	EXPECT_EQ( nullptr, m_pScene->GetGeometry( "G" ) );
	EXPECT_EQ( 1u, m_pScene->GetLights().count( "L2" ) );
	EXPECT_EQ( "C2", m_pScene->GetCamerasIterator()->first );
	// A reference to the node's live map, so the later size checks see each change. It stays valid
	// because l_pNode is held to the end of the test.
	Trivet3D::SceneNode::MovableObjectStrMap const & l_mapObjects = l_pNode->GetAttachedObjects();
	EXPECT_EQ( 3u, l_mapObjects.size() );
	// Each count is 0 or 1, so the result is 1 only if the three new names are present: 1 + 1 + 1
	// - 2 = 1, while one missing name gives 0.
	EXPECT_EQ( 1u, l_mapObjects.count( "G2" ) + l_mapObjects.count( "L2" ) + l_mapObjects.count( "C2" ) - 2 );

	// A name taken by another light is refused; taken by an object of another kind on another node, accepted.
	m_pScene->CreateLight< DirectionalLight >( "Other", nullptr );
	m_log.Clear();
	// Refused by the scene's light registry, although the two lights hang in different places.
	EXPECT_FALSE( l_pLight->SetName( "Other" ) );
	EXPECT_EQ( std::vector< std::string >{ Warning + "MovableObject :: SetName - Can't rename L2 to Other - Another object of that kind has that name" }, m_log.Messages() );
	m_log.Clear();
	// No light is called "G2", but the geometry of that name hangs on the same node, whose map can
	// hold a name only once.
	EXPECT_FALSE( l_pLight->SetName( "G2" ) );
	EXPECT_EQ( std::vector< std::string >{ Warning + "MovableObject :: SetName - Can't rename L2 to G2 - Node N holds another object of that name" }, m_log.Messages() );

	// Renamed, then detached and destroyed: the node keeps no stale entry.
	l_pGeometry->Detach();
	// Three entries minus the geometry. A detach that looked for the old name "G" would leave "G2"
	// behind with a pointer to a dead object.
	EXPECT_EQ( 2u, l_mapObjects.size() );
	m_pScene->RemoveGeometry( l_pGeometry );
	m_pScene->RemoveLight( l_pLight );
	l_pGeometry.reset();
	l_pLight.reset();
	m_pScene->Render( eTriangles, 0.0f );
	// The light went with the deletions of this render and took its own entry "L2" along, leaving
	// the camera.
	EXPECT_EQ( 1u, l_mapObjects.size() );
	EXPECT_EQ( l_pCamera.get(), static_cast< Trivet3D::Camera * >( l_mapObjects.at( "C2" ) ) );
	// One more frame over the cleaned tree: a pointer left behind would be followed here.
	m_pScene->Render( eTriangles, 0.0f );
}

TEST_F( Scene, ClearSceneKeepsTheNodesThatCarryACamera )
{
	SceneNodePtr l_pCameraNode = m_pScene->CreateSceneNode( "CameraNode" );
	SceneNodePtr l_pPlain = m_pScene->CreateSceneNode( "Plain" );
	// Created first, so this is the root camera as well.
	CameraPtr l_pAttached = m_pScene->CreateCamera( "Attached", 10, 10, l_pCameraNode, Viewport::e3DView );
	// Has no node, so nothing protects it from ClearScene.
	CameraPtr l_pFree = m_pScene->CreateCamera( "Free", 10, 10, nullptr, Viewport::e3DView );
	m_pScene->CreateLight< PointLight >( "L", l_pPlain );
	m_pScene->AddGeometry( NewGeometry( *m_pScene, "G", l_pPlain ) );
	std::weak_ptr< Trivet3D::SceneNode > l_wpPlain = l_pPlain;
	// Leaves the scene as the only possible owner, so that the weak pointer tells when it lets go.
	l_pPlain.reset();
	m_recording.Log().Clear();

	m_pScene->ClearScene();
	EXPECT_TRUE( m_pScene->GetLights().empty() );
	EXPECT_EQ( 0u, m_pScene->GetNbGeometries() );
	EXPECT_EQ( l_pCameraNode, m_pScene->GetNode( "CameraNode" ) );
	// Gone as soon as ClearScene returns, where RemoveNode would have kept it until the next
	// Render.
	EXPECT_TRUE( l_wpPlain.expired() );
	ASSERT_NE( m_pScene->GetCamerasIterator(), m_pScene->GetCamerasEnd() );
	EXPECT_EQ( l_pAttached, m_pScene->GetCamerasIterator()->second );
	// Only the camera on a node is left; the free one has been dropped, though l_pFree still holds
	// the object.
	EXPECT_EQ( 1, std::distance( m_pScene->GetCamerasIterator(), m_pScene->GetCamerasEnd() ) );
	// The root camera is not the scene's to drop.
	EXPECT_EQ( l_pAttached, m_pScene->GetRootCamera() );

	// The current shader program is reset on the render thread, by the root's next frame.
	EXPECT_EQ( 0u, m_recording.Log().Count( "RenderSystem::SetCurrentShaderProgram null" ) );
	// ClearScene only queues the reset, since render calls belong on the render thread; the count
	// goes from 0 to 1 with this frame.
	m_recording.GetRoot().RenderOneFrame();
	EXPECT_EQ( 1u, m_recording.Log().Count( "RenderSystem::SetCurrentShaderProgram null" ) );
}

TEST_F( Scene, RenderDrawsTheAmbientLightThenTheLightsAroundTheTree )
{
	// These components are exact in binary, so the recorded text shows them without rounding
	// digits.
	m_pScene->SetAmbientLight( Colour( 0.25f, 0.5f, 0.75f, 1.0f ) );
	SceneNodePtr l_pNode = m_pScene->CreateSceneNode( "N" );
	m_pScene->CreateLight< DirectionalLight >( "A", l_pNode );
	m_pScene->CreateLight< DirectionalLight >( "B", l_pNode );
	// Forgets the calls made while the scene was set up.
	m_recording.Log().Clear();

	m_pScene->Render( eTriangles, 0.0f );
	// The ambient light comes first, then each light is enabled and applied in full, and the
	// lights are disabled only at the end. Node N carries no geometry, so no drawing is recorded
	// between the last ApplySpecular and the first Disable.
	EXPECT_EQ( ( std::vector< std::string >{
		"RenderSystem::RenderAmbientLight 0.25 0.5 0.75 1",
		"LightRenderer::Enable", "LightRenderer::ApplyPosition", "LightRenderer::ApplyAmbient", "LightRenderer::ApplyDiffuse", "LightRenderer::ApplySpecular",
		"LightRenderer::Enable", "LightRenderer::ApplyPosition", "LightRenderer::ApplyAmbient", "LightRenderer::ApplyDiffuse", "LightRenderer::ApplySpecular",
		"LightRenderer::Disable", "LightRenderer::Disable" } ), Calls() );
}

TEST_F( Scene, MergeMovesEveryObjectAndPrefixesTheTakenNames )
{
	ScenePtr l_pTmp = m_pManager->CreateScene( "TmpScene" );
	SceneNodePtr l_pMainCube = m_pScene->CreateSceneNode( "Cube" );
	LightPtr l_pMainLight = m_pScene->CreateLight< PointLight >( "Lamp", l_pMainCube );
	SceneNodePtr l_pCube = l_pTmp->CreateSceneNode( "Cube" );
	// Occupies the very name that the other node "Cube" will get from its first prefix.
	SceneNodePtr l_pPrefixed = l_pTmp->CreateSceneNode( "TmpScene_Cube" );
	SceneNodePtr l_pChild = l_pTmp->CreateSceneNode( "Child", l_pCube.get() );
	// Named like a node, not like another geometry, to show that a merge also checks geometry
	// names against nodes.
	GeometryPtr l_pGeometry = NewGeometry( *l_pTmp, "Cube", l_pCube );
	l_pTmp->AddGeometry( l_pGeometry );
	GeometryPtr l_pOnRoot = NewGeometry( *l_pTmp, "Rock", l_pTmp->GetRootNode() );
	l_pTmp->AddGeometry( l_pOnRoot );
	// Taken in the light registry alone: prefixed, not dropped.
	LightPtr l_pLamp = l_pTmp->CreateLight< SpotLight >( "Lamp", l_pTmp->GetRootNode() );
	CameraPtr l_pCamera = l_pTmp->CreateCamera( "Eye", 10, 10, l_pChild, Viewport::e3DView );
	l_pTmp->SetAmbientLight( Colour( 0.1f, 0.2f, 0.3f, 0.4f ) );
	// Hanging in the tree without being registered.
	std::shared_ptr< Trivet3D::SceneNode > l_pLoose = std::make_shared< Trivet3D::SceneNode >( l_pTmp.get(), "Loose" );
	l_pLoose->AttachTo( l_pChild.get() );

	m_pScene->Merge( l_pTmp );

	// Cube is taken, so is TmpScene_Cube once the other node has come in under it.
	EXPECT_EQ( l_pMainCube, m_pScene->GetNode( "Cube" ) );
	// Worked through: "Cube" is taken here, so it becomes "TmpScene_Cube". The node that had this
	// name then finds it taken and becomes "TmpScene_TmpScene_Cube".
	EXPECT_EQ( l_pCube, m_pScene->GetNode( "TmpScene_Cube" ) );
	EXPECT_EQ( l_pPrefixed, m_pScene->GetNode( "TmpScene_TmpScene_Cube" ) );
	EXPECT_EQ( l_pChild, m_pScene->GetNode( "Child" ) );
	EXPECT_EQ( m_pScene->GetRootNode().get(), l_pCube->GetParent() );
	EXPECT_EQ( m_pScene->GetRootNode().get(), l_pPrefixed->GetParent() );
	// Only children of the old root are hung on the new one; a deeper node keeps its parent and
	// moves along with it.
	EXPECT_EQ( l_pCube.get(), l_pChild->GetParent() );
	// The parent's map of children uses the new name too, not just the scene's registry.
	EXPECT_EQ( l_pCube.get(), m_pScene->GetRootNode()->GetChild( "TmpScene_Cube" ) );
	EXPECT_TRUE( l_pChild->IsDisplayable() );

	// The geometry is named like nodes of the destination, those merged in the same call included.
	EXPECT_EQ( "TmpScene_TmpScene_TmpScene_Cube", l_pGeometry->GetName() );
	// Three prefixes, because "Cube", "TmpScene_Cube" and "TmpScene_TmpScene_Cube" are by now all
	// names of nodes in this scene.
	EXPECT_EQ( l_pGeometry, m_pScene->GetGeometry( "TmpScene_TmpScene_TmpScene_Cube" ) );
	EXPECT_EQ( 1u, l_pCube->GetAttachedObjects().count( "TmpScene_TmpScene_TmpScene_Cube" ) );
	EXPECT_EQ( l_pOnRoot, m_pScene->GetGeometry( "Rock" ) );
	// Objects that hung directly on the old root move to the root node of the destination.
	EXPECT_EQ( m_pScene->GetRootNode().get(), l_pOnRoot->GetParent() );
	EXPECT_EQ( "TmpScene_Lamp", l_pLamp->GetName() );
	EXPECT_EQ( l_pLamp, m_pScene->GetLights().at( "TmpScene_Lamp" ) );
	EXPECT_EQ( l_pMainLight, m_pScene->GetLights().at( "Lamp" ) );
	EXPECT_EQ( m_pScene->GetRootNode().get(), l_pLamp->GetParent() );
	EXPECT_EQ( 1u, m_pScene->GetRootNode()->GetAttachedObjects().count( "TmpScene_Lamp" ) );
	EXPECT_EQ( l_pCamera, m_pScene->GetCamerasIterator()->second );
	// Both geometries are queued for their buffers in this scene, whatever their state in the old
	// one.
	EXPECT_EQ( 2u, m_pScene->GetNbNewGeometries() );

	for ( Trivet3D::MovableObject * l_pObject : std::vector< Trivet3D::MovableObject * >{ l_pGeometry.get(), l_pOnRoot.get(), l_pLamp.get(), l_pCamera.get() } )
	{
		// An object still pointing at the old scene would use a dead pointer once that scene is
		// destroyed below.
		EXPECT_EQ( m_pScene.get(), l_pObject->GetScene() ) << l_pObject->GetName();
	}

	for ( Trivet3D::SceneNode * l_pNode : std::vector< Trivet3D::SceneNode * >{ l_pCube.get(), l_pPrefixed.get(), l_pChild.get(), l_pLoose.get() } )
	{
		// Loose is in no registry, so the merge can reach it only by walking the tree below the
		// nodes it moves.
		EXPECT_EQ( m_pScene.get(), l_pNode->GetScene() ) << l_pNode->GetName();
	}

	EXPECT_EQ( Colour( 0.1f, 0.2f, 0.3f, 0.4f ), m_pScene->GetAmbientLight() );
	EXPECT_TRUE( m_pScene->HasChanged() );
	// The source is left empty, so its destruction cannot take the moved objects along.
	EXPECT_EQ( l_pTmp->GetNodesIterator(), l_pTmp->GetNodesEnd() );
	EXPECT_EQ( 0u, l_pTmp->GetNbGeometries() );
	EXPECT_TRUE( l_pTmp->GetLights().empty() );
	EXPECT_TRUE( l_pTmp->GetRootNode()->GetChilds().empty() );
	EXPECT_TRUE( l_pTmp->GetRootNode()->GetAttachedObjects().empty() );

	// The merged objects are renamed and destroyed through this scene; nothing dangles.
	EXPECT_TRUE( l_pGeometry->SetName( "Box" ) );
	EXPECT_EQ( l_pGeometry, m_pScene->GetGeometry( "Box" ) );
	m_pScene->RemoveGeometry( l_pGeometry );
	// The camera hangs on this node, so the removal also tests what becomes of a merged camera
	// that loses its parent.
	m_pScene->RemoveNode( l_pChild );
	l_pGeometry.reset();
	l_pChild.reset();
	l_pTmp.reset();
	// The manager made the temporary scene and may hold it too, so resetting the local pointer is
	// not enough. The main scene lives on through the fixture's own pointer.
	m_pManager->Clear();
	// The other scene is gone; what came from it reaches this one only.
	l_pLoose->Translate( 1.0f, 0.0f, 0.0f );
	// Moving and renaming an unregistered node still reaches its scene, which has to be the living
	// one.
	EXPECT_TRUE( l_pLoose->SetName( "Found" ) );
	// Comes before the renders so that the queue of pending buffers gives up the removed geometry;
	// the first Render can then destroy it.
	m_pScene->CreateList( Trivet3D::eFlat, false );
	m_pScene->Render( eTriangles, 0.0f );
	m_pScene->Render( eTriangles, 0.0f );
	EXPECT_TRUE( l_pCube->GetAttachedObjects().empty() );
	// Its node was destroyed with the removals, and the camera must have been detached rather than
	// left with a dangling parent.
	EXPECT_EQ( nullptr, l_pCamera->GetParent() );
}

TEST_F( Scene, OneThreadEditsWhileAnotherRenders )
{
	std::atomic< bool > l_bDone( false );
	std::atomic< int > l_iFrames( 0 );
	// Registers the shared mesh before the second thread starts, so that the rounds below only
	// look it up.
	CubeMesh();
	std::thread l_renderer( [&]()
	{
		while ( !l_bDone )
		{
			// Lists are built only when an edit has left something pending, as in an ordinary
			// render loop.
			if ( m_pScene->HasChanged() )
			{
				m_pScene->CreateList( Trivet3D::eFlat, false );
			}

			m_pScene->Render( eTriangles, 0.0f );
			l_iFrames++;
			// As a render loop between frames: the host gets the lock too.
			std::this_thread::sleep_for( std::chrono::microseconds( 50 ) );
		}
	} );

	// Each round creates, moves, renames and merges objects, with removals and clearing mixed in,
	// while the other thread may be in the middle of a frame.
	for ( int l_iRound = 0; l_iRound < 60; ++l_iRound )
	{
		String l_strRound = String() << l_iRound;
		SceneNodePtr l_pNode = m_pScene->CreateSceneNode( "N" + l_strRound );
		SceneNodePtr l_pChild = m_pScene->CreateSceneNode( "C" + l_strRound, l_pNode.get() );
		LightPtr l_pLight = m_pScene->CreateLight< PointLight >( "L" + l_strRound, l_pChild );
		GeometryPtr l_pGeometry = NewGeometry( *m_pScene, "G" + l_strRound, l_pChild );
		m_pScene->AddGeometry( l_pGeometry );
		l_pChild->Translate( 1.0f, 0.0f, 0.0f );
		l_pNode->Yaw( Trivet::Math::Angle( 0.1f ) );
		// Renamed while attached and possibly being drawn: the maps that the render thread walks
		// change their keys.
		l_pGeometry->SetName( "R" + l_strRound );
		l_pChild->SetName( "D" + l_strRound );

		// Its node and light use the names just created in the main scene for this round, so each
		// merge takes the path that adds prefixes.
		ScenePtr l_pTmp = std::make_shared< Trivet3D::Scene >( m_pManager.get(), "TmpScene" );
		l_pTmp->CreateLight< DirectionalLight >( "L" + l_strRound, l_pTmp->CreateSceneNode( "N" + l_strRound ) );
		m_pScene->Merge( l_pTmp );

		// Odd rounds remove their objects again; even rounds leave theirs, so the tree keeps
		// growing until it is cleared.
		if ( l_iRound % 2 )
		{
			m_pScene->RemoveGeometry( l_pGeometry );
			m_pScene->RemoveLight( l_pLight );
			m_pScene->RemoveNode( l_pChild );
		}

		// Rounds 9, 19 and so on up to 59: six clearings of a filled scene.
		if ( l_iRound % 10 == 9 )
		{
			m_pScene->ClearScene();
		}
	}

	// The edits may finish before the renderer has done much, so this waits until at least five
	// frames have been drawn.
	while ( l_iFrames < 5 )
	{
		std::this_thread::yield();
	}

	l_bDone = true;
	// The renderer uses the flag and the counter by reference, so it must have ended before they
	// go out of scope.
	l_renderer.join();
	// Carries out the removals that the last rounds left behind, now with a single thread.
	m_pScene->Render( eTriangles, 0.0f );
	EXPECT_GT( l_iFrames.load(), 0 );
}

TEST_F( Scene, RenderAdvancesTheScenesAnimationsOnce )
{
	typedef Trivet::Math::Point< float, 3 > P3;
	Trivet3D::AnimationManager * l_pAnimations = m_pScene->GetAnimationManager();
	ASSERT_NE( nullptr, l_pAnimations );
	EXPECT_EQ( m_pScene.get(), l_pAnimations->GetScene() );
	SceneNodePtr l_pNode = m_pScene->CreateSceneNode( "N" );
	GeometryPtr l_pGeometry = NewGeometry( *m_pScene, "G", l_pNode );
	m_pScene->AddGeometry( l_pGeometry );
	// So fast that the first update runs past the one key frame: it is applied at its end, once.
	std::shared_ptr< Trivet3D::Animation > l_pAnimation = std::make_shared< Trivet3D::Animation >( m_pScene.get(), "Jump" );
	// The factor makes the result independent of the machine's speed: counted in seconds, a step
	// of one nanosecond times 1e12 is 1000, far past a key frame that ends at 1.
	l_pAnimation->SetScale( 1.0e12f );
	l_pAnimation->AddKeyFrame( 0.0f, 1.0f )->AddMovingObject( l_pGeometry, P3( 1.0f, 2.0f, 3.0f ), P3( 1.0f, 1.0f, 1.0f ), Trivet::Math::Quaternion() );
	Trivet3D::AnimatedObjectGroupPtr l_pGroup = l_pAnimations->CreateAnimatedObjectGroup( "Group" );
	ASSERT_TRUE( l_pGroup );
	// The group ties the parts together: it needs the animation, the object to move and the start
	// before a render has an effect.
	l_pGroup->AddAnimation( l_pAnimation );
	l_pGroup->AddObject( l_pGeometry );
	l_pGroup->StartAllAnimations();

	m_pScene->Render( eTriangles, 0.0f );
	EXPECT_GT( l_pAnimations->GetElapsed(), 0.0f );
	// The key frame names the geometry, but the movement lands on the node that carries it.
	EXPECT_EQ( P3( 1.0f, 2.0f, 3.0f ), l_pNode->GetPosition() );
	EXPECT_EQ( Trivet3D::Animation::eStopped, l_pAnimation->GetState() );
	m_pScene->Render( eTriangles, 0.0f );
	// Applied a second time, the translation would have put the node at (2, 4, 6).
	EXPECT_EQ( P3( 1.0f, 2.0f, 3.0f ), l_pNode->GetPosition() );
}

// Threaded subdivisions of a geometry of the drawn scene while the render thread rebuilds the scene's lists
// in the other normals mode every frame: the geometry is left alone until the worker's frame event has run
// (ThreadSanitizer sees any other access), and each pass ends with the whole divided mesh ready.
TEST_F( Scene, ThreadedSubdivisionOfADrawnGeometry )
{
	SceneNodePtr l_pNode = m_pScene->CreateSceneNode( "N" );
	std::shared_ptr< Mesh > l_pMesh = CubeMesh();
	GeometryPtr l_pGeometry = NewGeometry( *m_pScene, "G", l_pNode );
	m_pScene->AddGeometry( l_pGeometry );
	std::shared_ptr< Trivet3D::Submesh > l_pSubmesh = l_pMesh->GetSubmesh( 0 );
	ASSERT_TRUE( l_pSubmesh );
	// Shared with the render thread: one flag to stop it, and a frame count that also picks the
	// normals mode.
	std::atomic< bool > l_bDone( false );
	std::atomic< int > l_iFrames( 0 );
	std::thread l_renderer( [&]()
	{
		while ( !l_bDone )
		{
			// Even frames build flat normals and odd ones smooth, so each frame asks for a
			// different mode than the last and cannot simply reuse the earlier lists.
			m_pScene->CreateList( l_iFrames % 2 ? Trivet3D::eSmooth : Trivet3D::eFlat, false );
			m_pScene->Render( eTriangles, 0.0f );
			// Runs the events queued for the render thread. The subdivision is completed by such
			// an event, so without this call the wait for IsOk below would run to its deadline.
			Trivet3D::Root::GetSingletonPtr()->FireEvents( Trivet3D::FrameEvent::eQueueRender );
			++l_iFrames;
			std::this_thread::sleep_for( std::chrono::microseconds( 50 ) );
		}
	} );
	uint32_t l_uiFaces = 0;
	uint32_t l_uiPoints = 0;
	{
		// The render thread is already at work on this mesh, so the starting counts are read under
		// the scene's lock. The inner block frees the lock before the first pass.
		Trivet::MultiThreading::ScopedLock l_lock( m_pScene->GetMutex() );
		l_uiFaces = l_pSubmesh->GetNbFaces();
		l_uiPoints = l_pSubmesh->GetNbPoints();
	}

	for ( int l_iPass = 0; l_iPass < 3; ++l_iPass )
	{
		SCOPED_TRACE( l_iPass );
		// The last argument asks for a worker thread; the call returns while the work is still
		// going on. Index 0 is the submesh that the divider was made for.
		l_pGeometry->Subdivide( 0, std::make_shared< Trivet3D::PnTrianglesDivider >( l_pSubmesh ), true );
		// A lost event then fails the test after a minute instead of hanging it.
		auto l_deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 60 );

		// The scene's lock is not held while waiting, since the render thread needs it to go on
		// with its frames.
		while ( !l_pMesh->IsOk() && std::chrono::steady_clock::now() < l_deadline )
		{
			std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );
		}

		ASSERT_TRUE( l_pMesh->IsOk() );
		// A closed mesh: every face splits in four, every edge gets one new point.
		l_uiPoints += l_uiFaces * 3 / 2;
		// Changed after the points, which need the old face count. A closed mesh of triangles has
		// 3 edges for every 2 faces, so 12 faces and 8 points become 8 + 18 = 26 points and 48
		// faces, then 26 + 72 = 98 points and 192 faces.
		l_uiFaces *= 4;
		// Held for the two comparisons only; it is released at the end of the pass, before the
		// next subdivision starts.
		Trivet::MultiThreading::ScopedLock l_lock( m_pScene->GetMutex() );
		EXPECT_EQ( l_uiPoints, l_pSubmesh->GetNbPoints() );
		EXPECT_EQ( l_uiFaces, l_pSubmesh->GetNbFaces() );
	}

	int const l_iFramesNow = l_iFrames;

	// Three more frames cover both normals modes on the fully divided mesh.
	while ( l_iFrames < l_iFramesNow + 3 )
	{
		std::this_thread::yield();
	}

	l_bDone = true;
	// With the render thread ended, the faces below can be read without the lock.
	l_renderer.join();

	for ( auto const & l_pGroup : l_pSubmesh->GetSmoothGroups() )
	{
		for ( auto const & l_pFace : l_pGroup->GetFaces() )
		{
			// A unit length shows that the normal was really computed; a face left without one, or
			// collapsed to a line, would not give 1.
			EXPECT_NEAR( 1.0f, l_pFace->GetFlatNormal().GetLength(), 1e-5f );
		}
	}
}
