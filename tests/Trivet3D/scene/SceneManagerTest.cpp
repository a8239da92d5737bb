/*
 * Pins down how a scene manager registers scenes by name and shares its helper managers. The tests
 * build their own manager on the stack, create scenes through it and then look them up again, so
 * identity is checked by pointer and not just by name. The last test runs the same creation from
 * several threads at once and compares what they received with the registry.
 */
#include "support/LogCapture.h"

#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/scene/DirectionalLight.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/SceneNode.h"

#include "trivetutils/FontManager.h"
#include "trivetutils/ImageManager.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using Trivet::String;
using Trivet3D::ScenePtr;

TEST( SceneManager, ANewManagerHasNoSceneAndFourEmptyManagers )
{
	Trivet3D::SceneManager l_manager;
	EXPECT_EQ( 0u, l_manager.GetElementCount() );
	ASSERT_NE( nullptr, l_manager.GetMeshManager() );
	ASSERT_NE( nullptr, l_manager.GetMaterialManager() );
	ASSERT_NE( nullptr, l_manager.GetImageManager() );
	ASSERT_NE( nullptr, l_manager.GetFontManager() );
	EXPECT_EQ( 0u, l_manager.GetMeshManager()->GetElementCount() );
	EXPECT_EQ( 0u, l_manager.GetMaterialManager()->GetElementCount() );
	EXPECT_EQ( 0u, l_manager.GetImageManager()->GetElementCount() );
	EXPECT_EQ( 0u, l_manager.GetFontManager()->GetElementCount() );
	EXPECT_EQ( &l_manager, l_manager.GetMeshManager()->GetSceneManager() );
	EXPECT_EQ( &l_manager, l_manager.GetMaterialManager()->GetSceneManager() );
	// The material manager works on the scene manager's own image manager, so both getters must
	// give one pointer.
	EXPECT_EQ( l_manager.GetImageManager(), l_manager.GetMaterialManager()->GetImageManager() );
}

TEST( SceneManager, CreateSceneGivesTheRegisteredSceneAndATakenNameIsRefusedSilently )
{
	TrivetTest::LogCapture l_log;
	Trivet3D::SceneManager l_manager;
	ScenePtr l_pFirst = l_manager.CreateScene( "MainScene" );
	ASSERT_TRUE( l_pFirst );
	EXPECT_EQ( "MainScene", l_pFirst->GetName() );
	EXPECT_EQ( &l_manager, l_pFirst->GetManager() );
	EXPECT_EQ( l_pFirst, l_manager.CreateScene( "MainScene" ) );
	EXPECT_EQ( 1u, l_manager.GetElementCount() );

	// A second scene object with the taken name goes straight to AddElement, which must return
	// false and leave the first scene registered.
	ScenePtr l_pSecond = std::make_shared< Trivet3D::Scene >( &l_manager, "MainScene" );
	EXPECT_FALSE( l_manager.AddElement( l_pSecond ) );
	EXPECT_EQ( l_pFirst, l_manager.GetElementByName( "MainScene" ) );
	EXPECT_TRUE( l_log.Messages().empty() );
}

TEST( SceneManager, ClearScenesEmptiesEverySceneAndKeepsThemRegistered )
{
	Trivet3D::SceneManager l_manager;
	// With nothing registered the call has no scene to empty and must leave the count at zero.
	l_manager.ClearScenes();
	EXPECT_EQ( 0u, l_manager.GetElementCount() );

	for ( char const * l_szName : { "A", "B" } )
	{
		ScenePtr l_pScene = l_manager.CreateScene( l_szName );
		Trivet3D::SceneNodePtr l_pNode = l_pScene->CreateSceneNode( "N" );
		l_pScene->CreateLight< Trivet3D::DirectionalLight >( "L", l_pNode );
		// A null mesh is enough here, because only the number of geometries is checked.
		l_pScene->AddGeometry( Trivet3D::GeometryPtr( new Trivet3D::Geometry( l_pScene.get(), nullptr, l_pNode, "G" ) ) );
	}

	l_manager.ClearScenes();
	ASSERT_EQ( 2u, l_manager.GetElementCount() );

	for ( char const * l_szName : { "A", "B" } )
	{
		ScenePtr l_pScene = l_manager.GetElementByName( l_szName );
		ASSERT_TRUE( l_pScene );
		EXPECT_TRUE( l_pScene->GetLights().empty() );
		EXPECT_EQ( 0u, l_pScene->GetNbGeometries() );
		EXPECT_EQ( nullptr, l_pScene->GetNode( "N" ) );
	}
}

TEST( SceneManager, ThreadsCreatingTheSameScenesShareOneSceneOfEachName )
{
	// Each round starts from an empty manager, which gives the race on first creation twenty
	// chances to show.
	for ( int l_iRound = 0; l_iRound < 20; ++l_iRound )
	{
		Trivet3D::SceneManager l_manager;
		// The outer vector gets its size before the threads start and each thread appends to its
		// own slot, so the manager is the only object they contend for.
		std::vector< std::vector< ScenePtr > > l_arrayResults( 6 );
		std::vector< std::thread > l_arrayThreads;

		for ( std::size_t l_uiThread = 0; l_uiThread < l_arrayResults.size(); ++l_uiThread )
		{
			l_arrayThreads.emplace_back( [&l_manager, &l_arrayResults, l_uiThread]()
			{
				for ( int l_iName = 0; l_iName < 10; ++l_iName )
				{
					l_arrayResults[l_uiThread].push_back( l_manager.CreateScene( String( "Scene" ) << l_iName ) );
				}
			} );
		}

		for ( std::thread & l_thread : l_arrayThreads )
		{
			// The results may be read only after the joins, and destroying a joinable std::thread
			// would end the program.
			l_thread.join();
		}

		// Six threads ask for ten names each: 60 calls must leave 10 scenes.
		ASSERT_EQ( 10u, l_manager.GetElementCount() );

		for ( int l_iName = 0; l_iName < 10; ++l_iName )
		{
			ScenePtr l_pRegistered = l_manager.GetElementByName( String( "Scene" ) << l_iName );

			for ( std::vector< ScenePtr > const & l_arrayScenes : l_arrayResults )
			{
				// Each thread pushes in name order, so index 3 holds its "Scene3".
				EXPECT_EQ( l_pRegistered, l_arrayScenes[std::size_t( l_iName )] );
			}
		}
	}
}
