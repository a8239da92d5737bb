// Frame time of the Direct3D 9 back-end: 100, 1,000 and 10,000 lit cubes in a 64x64 window, one engine
// frame (RenderOneFrame) per iteration. The same scene on the OpenGL 2 back-end belongs beside it.
#include "D3d9Backend/Dx9RendererDriver.h"

#include "support/BareXWindow.h"

#include "Trivet3D/main/RenderWindow.h"
#include "Trivet3D/main/RendererServer.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/scene/DirectionalLight.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/Submesh.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
	// The window, root, scene and cubes are built once per run, before the timed loop, so that the
	// measured time holds only RenderOneFrame calls.
	void CubesFrame( benchmark::State & p_state )
	{
		int const l_count = int( p_state.range( 0 ) );
		TrivetTest::BareXWindow l_window( 64, 64 );
		// Without a window there is nothing to render into, so the run is reported as skipped
		// before any engine object exists.
		if ( !l_window.IsOk() )
		{
			p_state.SkipWithError( "no X display" );
			return;
		}
		{
			// The inner block ends the root's life before that of l_window, so the native handle
			// given to the render window stays valid while the engine shuts down.
			Trivet3D::Root l_root( 1000 );
			// The driver must be registered first, because the next statement looks it up by the
			// same key to create the render system.
			l_root.GetRendererServer().AddRenderer( Trivet3D::RendererDriver::eDirect3D9, std::make_shared< Trivet3D::Dx9RendererDriver >() );
			l_root.GetRendererServer().GetRenderer( Trivet3D::RendererDriver::eDirect3D9 )->CreateRenderSystem( l_root.GetSceneManager() );
			Trivet3D::SceneManager * l_pManager = l_root.GetSceneManager();
			Trivet3D::ScenePtr l_pScene = l_pManager->CreateScene( "MainScene" );
			Trivet3D::RenderWindowPtr l_pWindow = l_root.CreateRenderWindow( l_pScene, Trivet3D::NativeWindowHandle( l_window.GetWindow() ), 64, 64, Trivet3D::Viewport::e3DView );
			Trivet3D::MaterialPtr l_pMaterial = l_pManager->GetMaterialManager()->CreateMaterial( "Cubes", 1 );
			l_pMaterial->GetPass( 0 )->SetDiffuse( 0.8f, 0.4f, 0.2f, 1.0f );
			l_pManager->GetMaterialManager()->SetToInitialise( l_pMaterial.get() );
			Trivet3D::SceneNodePtr l_pLightNode = l_pScene->CreateSceneNode( "SunNode" );
			l_pLightNode->Translate( 0.3f, -0.5f, 1.0f );
			l_pScene->CreateLight< Trivet3D::DirectionalLight >( "Sun", l_pLightNode );
			for ( int l_i = 0; l_i < l_count; ++l_i )
			{
				std::string l_strName = std::to_string( l_i );
				Trivet3D::SceneNodePtr l_pNode = l_pScene->CreateSceneNode( "Node" + l_strName );
				// Cubes fill layers of 20 x 20 at a spacing of 0.1. For l_i = 457, x is 0.1 * (17
				// - 10) = 0.7, y is 0.1 * (2 - 10) = -0.8 and z is 0.1 * 1.
				l_pNode->Translate( 0.1f * float( l_i % 20 - 10 ), 0.1f * float( ( l_i / 20 ) % 20 - 10 ), 0.1f * float( l_i / 400 ) );
				Trivet3D::GeometryPtr l_pCube = l_pScene->CreatePrimitive( "Cube" + l_strName, Trivet3D::eCube, "CubeMesh" + l_strName, { 1, 1, 1 }, { 0.05f, 0.05f, 0.05f } );
				// The test on l_pCube is part of the loop condition, so a primitive that could not
				// be created gets no material and leaves an empty node.
				for ( unsigned int l_ui = 0; l_pCube && l_ui < l_pCube->GetMesh()->GetNbSubmeshes(); ++l_ui )
				{
					l_pCube->GetMesh()->GetSubmesh( l_ui )->SetMaterial( l_pMaterial );
				}
				if ( l_pCube )
				{
					l_pNode->AttachObject( l_pCube.get() );
				}
			}
			// The first frame builds the render list and the buffers.
			l_root.RenderOneFrame();
			for ( auto _ : p_state )
			{
				l_root.RenderOneFrame();
			}
			// The product is formed in 64 bits, and the library turns it into cubes per second.
			p_state.SetItemsProcessed( int64_t( p_state.iterations() ) * l_count );
			// These references go before the root does. The node and material handles were
			// declared after l_root, so they too are destroyed ahead of it.
			l_pWindow.reset();
			l_pScene.reset();
		}
	}
}

// The count is fixed at ten timed frames for each size, which keeps the library from choosing its
// own.
BENCHMARK( CubesFrame )->Arg( 100 )->Arg( 1000 )->Arg( 10000 )->Unit( benchmark::kMillisecond )->Iterations( 10 );
