// The Direct3D 9 back-end loaded by path and drawing real windows through the layer on Mesa.
#include "D3d9Backend/D3d9Backend.h"
#include "D3d9Backend/Dx9Context.h"
#include "D3d9Backend/Dx9LightRenderer.h"
#include "D3d9Backend/Dx9RendererDriver.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include "Trivet3D/main/RenderWindow.h"
#include "Trivet3D/main/RendererServer.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/scene/DirectionalLight.h"
#include "Trivet3D/scene/PointLight.h"
#include "Trivet3D/scene/SpotLight.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/Submesh.h"

#include "D3d9Layer/WindowPixels.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace TrivetTest::WindowPixels;

namespace
{
	// Width and height of the main window in pixels. The tests derive probe points from it, such
	// as Size / 2 for the centre and Size - 3 = 61 near the far corner, so a new value moves those
	// probes but not the fixed ones at (2, 2) and (5, 5).
	constexpr int Size = 64;

	//! A root with the Direct3D 9 back-end's driver (the back-end's classes linked into the test; the plug-in
	//! file itself is checked by the contract test), its render system created and the scene "MainScene";
	//! no render thread: frames are drawn with RenderOneFrame.
	class D3d9BackendDraw : public ::testing::Test
	{
	protected:
		// Opens no render window, so there is no device until OpenWindow is called. The lighting
		// test also calls this by hand after TearDown, so everything assigned here must be able to
		// start again from null pointers; m_window and m_log are reused, not rebuilt.
		void SetUp()override
		{
			ASSERT_TRUE( m_window.IsOk() );
			Place( m_window );
			m_pRoot = std::make_unique< Trivet3D::Root >( 25 );
			// The driver has to be registered before GetRenderer can hand it back, and the result
			// is checked before it is dereferenced.
			m_pRoot->GetRendererServer().AddRenderer( Trivet3D::RendererDriver::eDirect3D9, std::make_shared< Trivet3D::Dx9RendererDriver >() );
			Trivet3D::RendererDriverPtr l_pDriver = m_pRoot->GetRendererServer().GetRenderer( Trivet3D::RendererDriver::eDirect3D9 );
			ASSERT_TRUE( l_pDriver );
			l_pDriver->CreateRenderSystem( m_pRoot->GetSceneManager() );
			m_pScene = m_pRoot->GetSceneManager()->CreateScene( "MainScene" );
		}

		// Releases the render window first, then the scene, then the root they were both created
		// from. Resetting a null pointer does nothing, so this also works when no window was
		// opened, and it leaves the fixture ready for another SetUp.
		void TearDown()override
		{
			m_pRenderWindow.reset();
			m_pScene.reset();
			m_pRoot.reset();
		}

		// Needs the root and scene from SetUp. A failed ASSERT returns from this helper only, not
		// from the test that called it.
		void OpenWindow()
		{
			m_pRenderWindow = m_pRoot->CreateRenderWindow( m_pScene, Trivet3D::NativeWindowHandle( m_window.GetWindow() ), Size, Size, Trivet3D::Viewport::e3DView );
			ASSERT_TRUE( m_pRenderWindow );
		}

		// Raises only the main window; a test with a second window has to raise that one itself.
		void Frame()
		{
			Raise( m_window );
			m_pRoot->RenderOneFrame();
		}

		// Looks for the text anywhere inside a captured message, so prefixes don't matter. It
		// tells that something was logged, not when or how often.
		bool Logged( std::string const & p_strText )const
		{
			auto const l_lines = m_log.Messages();
			return std::any_of( l_lines.begin(), l_lines.end(), [&p_strText]( std::string const & p_line ) { return p_line.find( p_strText ) != std::string::npos; } );
		}

		// The order of these members matters: C++ destroys them from last to first, so the render
		// window, scene and root go before the native window they draw in, and the log capture
		// outlives them all.
		TrivetTest::LogCapture m_log;
		TrivetTest::BareXWindow m_window{ Size, Size };
		std::unique_ptr< Trivet3D::Root > m_pRoot;
		Trivet3D::ScenePtr m_pScene;
		Trivet3D::RenderWindowPtr m_pRenderWindow;
	};
}

TEST_F( D3d9BackendDraw, AnEmptySceneClearsToMidGrey )
{
	OpenWindow();
	// These four messages are looked for before any frame is drawn, so opening the window must by
	// itself start the back-end and make the main context.
	EXPECT_TRUE( Logged( "D3d9Backend :: Initialise" ) );
	EXPECT_TRUE( Logged( "Initialising Direct3D" ) );
	EXPECT_TRUE( Logged( "Dx9Context :: _createDxContext - Main Context set" ) );
	EXPECT_TRUE( Logged( "Dx9Context :: _createDxContext - Context added" ) );
	ASSERT_NE( nullptr, Trivet3D::D3d9Backend::GetDevice() );
	EXPECT_TRUE( Trivet3D::RenderSystem::UseShaders() );
	// Starts at 0, so a call that wrote nothing would fail the comparison with TRUE.
	DWORD l_dwValue = 0;
	Trivet3D::D3d9Backend::GetDevice()->GetRenderState( D3DRS_ALPHABLENDENABLE, &l_dwValue );
	EXPECT_EQ( DWORD( TRUE ), l_dwValue );
	Frame();
	EXPECT_TRUE( Logged( "Dx9WindowRenderer :: StartRender - Initialisation" ) );
	// Two probes near opposite corners, (5, 5) and (61, 61), show that the clear covers the window
	// and not just a part of it.
	ExpectPixel( ReadPixel( m_window, 5, 5 ), 128, 128, 128, 0 );
	ExpectPixel( ReadPixel( m_window, Size - 3, Size - 3 ), 128, 128, 128, 0 );
}

TEST_F( D3d9BackendDraw, TwoWindowsShareTheDevice )
{
	OpenWindow();
	TrivetTest::BareXWindow l_second( 32, 32 );
	ASSERT_TRUE( l_second.IsOk() );
	Place( l_second, 1 );
	// Kept from before the second window exists, so that the comparison below can show that the
	// same device is still in use.
	IDirect3DDevice9 * l_pDevice = Trivet3D::D3d9Backend::GetDevice();
	Trivet3D::RenderWindowPtr l_pSecond = m_pRoot->CreateRenderWindow( m_pScene, Trivet3D::NativeWindowHandle( l_second.GetWindow() ), 32, 32, Trivet3D::Viewport::e3DView );
	ASSERT_TRUE( l_pSecond );
	EXPECT_EQ( l_pDevice, Trivet3D::D3d9Backend::GetDevice() );
	Trivet3D::D3d9Backend * l_pBackend = Trivet3D::D3d9Backend::GetSingletonPtr();
	ASSERT_NE( nullptr, l_pBackend );
	Trivet3D::Dx9Context * l_pMain = l_pBackend->GetMainContext();
	ASSERT_NE( nullptr, l_pMain );
	// The main context belongs to the window opened first, even after a second one has been added.
	EXPECT_EQ( m_pRenderWindow.get(), l_pMain->GetWindow() );
	// The second window must have a context of its own, found by its render window and different
	// from the main one.
	EXPECT_NE( nullptr, l_pBackend->GetContext( l_pSecond.get() ) );
	EXPECT_NE( l_pMain, l_pBackend->GetContext( l_pSecond.get() ) );
	Raise( l_second );
	// On a loaded X server a presented frame may reach the window later: frames are drawn until both
	// windows show it, a bounded number of times.
	auto l_grey = []( unsigned long p_pixel )
	{
		return Channel( p_pixel, 16 ) == 128 && Channel( p_pixel, 8 ) == 128 && Channel( p_pixel, 0 ) == 128;
	};

	// At most 20 tries with 50 ms between them, so about one second of waiting. Running out of
	// tries is not a failure here: the loop just ends, and the checks after it report the pixel
	// that is wrong.
	for ( int l_iTry = 0; l_iTry < 20; ++l_iTry )
	{
		Frame();

		if ( l_grey( ReadPixel( m_window, 5, 5 ) ) && l_grey( ReadPixel( l_second, 5, 5 ) ) )
		{
			break;
		}

		std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
	}

	ExpectPixel( ReadPixel( m_window, 5, 5 ), 128, 128, 128, 0 );
	ExpectPixel( ReadPixel( l_second, 5, 5 ), 128, 128, 128, 0 );
	// The second render window is let go while l_second, its native window, still exists. l_second
	// is destroyed at the end of this body, before TearDown runs, so leaving this to TearDown
	// would be too late.
	l_pSecond.reset();
	m_pRoot->RemoveAllRenderWindows();
}

TEST_F( D3d9BackendDraw, LitCubeMatchesHandComputedLighting )
{
	// The camera looks along +z at the cube's -z face: corners (+-0.5, +-0.5, -0.5), normal (0, 0, -1).
	// Lit per vertex, the four corners get one value, which every pixel of the face then has.
	// A light at (0, 0, -3) sees each corner at distance sqrt(6.75) and cos = 2.5 / sqrt(6.75).
	float const l_fCos = 2.5f / std::sqrt( 6.75f );
	// One light set-up with its expected result: m_create moves the given node and attaches a
	// light to it, and m_fFactor is the share of the material's diffuse colour that should reach
	// the screen.
	struct LightCase
	{
		char const * m_pName;
		std::function< void( Trivet3D::Scene &, Trivet3D::SceneNodePtr const & ) > m_create;
		float m_fFactor;
	};
	// With only a white diffuse part in the light, and no ambient, specular or emissive colour in
	// the material, a pixel is simply the material's diffuse colour times the factor.
	auto l_white = []( Trivet3D::Light & p_light )
	{
		p_light.SetAmbient( 0.0f, 0.0f, 0.0f );
		p_light.SetDiffuse( 1.0f, 1.0f, 1.0f );
		p_light.SetSpecular( 0.0f, 0.0f, 0.0f );
	};
	// The factor is N.L times the attenuation, and 0 outside a spot's cone. The attenuation
	// arguments are the constant, linear and quadratic terms, so (1, 0, 0) means no fall-off. For
	// (0.5, 0, 0.25) with d^2 = 6.75 the divisor is 2.1875, and 0.9623 / 2.1875 gives about 0.44.
	std::vector< LightCase > const l_cases =
	{
		// At (0, 0, 2, 0): a direction along +z, onto the face, N.L = 1.
		{ "directional", [&]( Trivet3D::Scene & p_scene, Trivet3D::SceneNodePtr const & p_pNode ) { p_pNode->Translate( 0.0f, 0.0f, 2.0f ); l_white( *p_scene.CreateLight< Trivet3D::DirectionalLight >( "Sun", p_pNode ) ); }, 1.0f },
		{ "point", [&]( Trivet3D::Scene & p_scene, Trivet3D::SceneNodePtr const & p_pNode ) { p_pNode->Translate( 0.0f, 0.0f, -3.0f ); auto l_p = p_scene.CreateLight< Trivet3D::PointLight >( "Bulb", p_pNode ); l_white( *l_p ); l_p->SetAttenuation( 1.0f, 0.0f, 0.0f ); }, l_fCos },
		{ "point, attenuation 1 / (0.5 + 0.25 d^2)", [&]( Trivet3D::Scene & p_scene, Trivet3D::SceneNodePtr const & p_pNode ) { p_pNode->Translate( 0.0f, 0.0f, -3.0f ); auto l_p = p_scene.CreateLight< Trivet3D::PointLight >( "Bulb", p_pNode ); l_white( *l_p ); l_p->SetAttenuation( 0.5f, 0.0f, 0.25f ); }, l_fCos / ( 0.5f + 0.25f * 6.75f ) },
		// The corners are 15.8 degrees off the spot's axis (+z, the node unrotated).
		{ "spot, corners inside a 30-degree cut-off", [&]( Trivet3D::Scene & p_scene, Trivet3D::SceneNodePtr const & p_pNode ) { p_pNode->Translate( 0.0f, 0.0f, -3.0f ); auto l_p = p_scene.CreateLight< Trivet3D::SpotLight >( "Spot", p_pNode ); l_white( *l_p ); l_p->SetAttenuation( 1.0f, 0.0f, 0.0f ); l_p->SetCutOff( 30.0f ); }, l_fCos },
		{ "spot, corners outside a 10-degree cut-off", [&]( Trivet3D::Scene & p_scene, Trivet3D::SceneNodePtr const & p_pNode ) { p_pNode->Translate( 0.0f, 0.0f, -3.0f ); auto l_p = p_scene.CreateLight< Trivet3D::SpotLight >( "Spot", p_pNode ); l_white( *l_p ); l_p->SetAttenuation( 1.0f, 0.0f, 0.0f ); l_p->SetCutOff( 10.0f ); }, 0.0f },
	};
	// The framework has already called SetUp for the first case, so only the later ones rebuild
	// the fixture.
	bool l_bFirst = true;
	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_pName );
		if ( !l_bFirst )
		{
			// A new root and scene let each case use the names "Lit", "CubeNode" and "LightNode"
			// again, and no light from the case before can add to the result.
			TearDown();
			SetUp();
		}
		l_bFirst = false;
		OpenWindow();
		Trivet3D::MaterialPtr l_pMaterial = m_pRoot->GetSceneManager()->GetMaterialManager()->CreateMaterial( "Lit", 1 );
		ASSERT_TRUE( l_pMaterial );
		Trivet3D::PassPtr l_pPass = l_pMaterial->GetPass( 0 );
		l_pPass->SetAmbient( 0.0f, 0.0f, 0.0f, 1.0f );
		// Three different channels, 204, 102 and 51 out of 255, so that swapped red and blue would
		// show.
		l_pPass->SetDiffuse( 0.8f, 0.4f, 0.2f, 1.0f );
		l_pPass->SetSpecular( 0.0f, 0.0f, 0.0f, 1.0f );
		l_pPass->SetEmissive( 0.0f, 0.0f, 0.0f, 1.0f );
		// Double-faced passes are drawn without culling, so the winding of the cube's triangles
		// can't decide whether the face is seen.
		l_pPass->SetDoubleFace( true );
		m_pRoot->GetSceneManager()->GetMaterialManager()->SetToInitialise( l_pMaterial.get() );
		Trivet3D::SceneNodePtr l_pCubeNode = m_pScene->CreateSceneNode( "CubeNode" );
		Trivet3D::GeometryPtr l_pCube = m_pScene->CreatePrimitive( "Cube", Trivet3D::eCube, "CubeMesh", { 1, 1, 1 }, { 1.0f, 1.0f, 1.0f } );
		ASSERT_TRUE( l_pCube );
		// Every submesh gets the material, so whichever one holds the face seen by the camera
		// shows the expected colour.
		for ( unsigned int l_ui = 0; l_ui < l_pCube->GetMesh()->GetNbSubmeshes(); ++l_ui )
		{
			l_pCube->GetMesh()->GetSubmesh( l_ui )->SetMaterial( l_pMaterial );
		}
		l_pCubeNode->AttachObject( l_pCube.get() );
		l_case.m_create( *m_pScene, m_pScene->CreateSceneNode( "LightNode" ) );
		Frame();
		Frame();
		float l_f = l_case.m_fFactor;
		// 204, 102 and 51 are 255 times the diffuse colour. The plain point light's 0.9623 gives
		// 196, 98, 49 and the attenuated one's 0.44 gives 90, 45, 22. Outside the spot's cone the
		// result is black, which still differs from the grey background, so a cube that wasn't
		// drawn at all would fail too.
		ExpectPixel( ReadPixel( m_window, Size / 2, Size / 2 ), int( std::lround( 204.0f * l_f ) ), int( std::lround( 102.0f * l_f ) ), int( std::lround( 51.0f * l_f ) ) );
		// Around the cube, the clear colour.
		ExpectPixel( ReadPixel( m_window, 2, 2 ), 128, 128, 128, 0 );
	}
}

TEST_F( D3d9BackendDraw, LightsReachTheDeviceFromTheirPool )
{
	OpenWindow();
	IDirect3DDevice9 * l_pDevice = Trivet3D::D3d9Backend::GetDevice();
	ASSERT_NE( nullptr, l_pDevice );
	// Lights and renderers are both held to the end of the test, because indices are checked,
	// freed and taken again after the loop.
	std::vector< std::shared_ptr< Trivet3D::Light > > l_lights;
	std::vector< std::shared_ptr< Trivet3D::Dx9LightRenderer > > l_renderers;
	// Nine lights, one more than the eight indices of the pool. Light 1 is a point, light 2 a spot
	// and the others are directional; they are enabled in order, so light i is expected at index
	// i.
	for ( int l_i = 0; l_i < 9; ++l_i )
	{
		Trivet3D::SceneNodePtr l_pNode = m_pScene->CreateSceneNode( "LightNode" + std::to_string( l_i ) );
		std::shared_ptr< Trivet3D::Light > l_pLight;
		if ( l_i == 1 )
		{
			l_pNode->Translate( 1.0f, 2.0f, 3.0f );
			l_pLight = m_pScene->CreateLight< Trivet3D::PointLight >( "Light" + std::to_string( l_i ), l_pNode );
		}
		else if ( l_i == 2 )
		{
			l_pLight = m_pScene->CreateLight< Trivet3D::SpotLight >( "Light" + std::to_string( l_i ), l_pNode );
			std::static_pointer_cast< Trivet3D::SpotLight >( l_pLight )->SetCutOff( 30.0f );
		}
		else
		{
			l_pNode->Translate( 0.0f, 0.0f, 2.0f );
			l_pLight = m_pScene->CreateLight< Trivet3D::DirectionalLight >( "Light" + std::to_string( l_i ), l_pNode );
		}
		ASSERT_TRUE( l_pLight );
		// The engine hands out its general light renderer; the cast proves that this back-end made
		// it and gives access to GetIndex.
		auto l_pRenderer = std::dynamic_pointer_cast< Trivet3D::Dx9LightRenderer >( l_pLight->GetRenderer() );
		ASSERT_TRUE( l_pRenderer );
		// Enable is what takes an index from the pool. The ninth light makes the same calls with
		// none left, and the checks on device lights 0 to 2 below show that its values didn't land
		// on them.
		l_pRenderer->Enable();
		l_pRenderer->ApplyPosition();
		l_pRenderer->ApplyOrientation();
		if ( l_i == 2 )
		{
			l_pRenderer->ApplyCutOff( 30.0f );
		}
		l_lights.push_back( l_pLight );
		l_renderers.push_back( l_pRenderer );
	}
	for ( int l_i = 0; l_i < 8; ++l_i )
	{
		SCOPED_TRACE( l_i );
		EXPECT_EQ( l_i, l_renderers[std::size_t( l_i )]->GetIndex() );
		// Starts as FALSE, so a value the device never wrote can't pass for an enabled light.
		BOOL l_bEnabled = FALSE;
		ASSERT_EQ( D3D_OK, l_pDevice->GetLightEnable( DWORD( l_i ), &l_bEnabled ) );
		EXPECT_TRUE( l_bEnabled );
	}
	// The ninth light finds no index and stays off the device.
	EXPECT_EQ( -1, l_renderers[8]->GetIndex() );
	D3DLIGHT9 l_light;
	ASSERT_EQ( D3D_OK, l_pDevice->GetLight( 0, &l_light ) );
	EXPECT_EQ( D3DLIGHT_DIRECTIONAL, l_light.Type );
	// The node's translation (0, 0, 2) reaches the device as the unit direction (0, 0, 1).
	EXPECT_FLOAT_EQ( 0.0f, l_light.Direction.x );
	EXPECT_FLOAT_EQ( 0.0f, l_light.Direction.y );
	EXPECT_FLOAT_EQ( 1.0f, l_light.Direction.z );
	ASSERT_EQ( D3D_OK, l_pDevice->GetLight( 1, &l_light ) );
	EXPECT_EQ( D3DLIGHT_POINT, l_light.Type );
	// For a point light the node's translation is the position itself, passed on unchanged.
	EXPECT_FLOAT_EQ( 1.0f, l_light.Position.x );
	EXPECT_FLOAT_EQ( 2.0f, l_light.Position.y );
	EXPECT_FLOAT_EQ( 3.0f, l_light.Position.z );
	// A spot's cut-off is half its cone: Phi is twice it, in radians, and the device takes the light.
	ASSERT_EQ( D3D_OK, l_pDevice->GetLight( 2, &l_light ) );
	EXPECT_EQ( D3DLIGHT_SPOT, l_light.Type );
	// A cut-off of 30 degrees makes a cone of 60 degrees, which is pi / 3 or about 1.0472 radians.
	EXPECT_NEAR( 3.14159265f / 3.0f, l_light.Phi, 1e-5f );
	// Direct3D requires the inner cone, Theta, to be no wider than the outer one, Phi.
	EXPECT_LE( l_light.Theta, l_light.Phi );
	// One disabled light frees its index for the ninth.
	l_renderers[3]->Disable();
	EXPECT_EQ( -1, l_renderers[3]->GetIndex() );
	// Starts as TRUE this time, since the expected answer is FALSE.
	BOOL l_bEnabled = TRUE;
	ASSERT_EQ( D3D_OK, l_pDevice->GetLightEnable( 3, &l_bEnabled ) );
	EXPECT_FALSE( l_bEnabled );
	// A light that found the pool empty isn't given an index when one comes free: it has to be
	// enabled again, and then gets the 3 that was just released.
	l_renderers[8]->Enable();
	EXPECT_EQ( 3, l_renderers[8]->GetIndex() );
	// Renderer 3 is already disabled and holds no index, so this loop also relies on Disable being
	// harmless when called twice.
	for ( auto const & l_pRenderer : l_renderers )
	{
		l_pRenderer->Disable();
	}
}

TEST_F( D3d9BackendDraw, PassesSetCullingAndBlendingAndTakeThemBack )
{
	OpenWindow();
	IDirect3DDevice9 * l_pDevice = Trivet3D::D3d9Backend::GetDevice();
	ASSERT_NE( nullptr, l_pDevice );
	// Blend factors are given as the engine's own numbers, where 0 stands for a factor that isn't
	// set.
	struct PassCase
	{
		char const * m_pName;
		bool m_bDoubleFace;
		Trivet3D::Pass::eSRC_BLEND_FACTOR m_eSrc;
		Trivet3D::Pass::eDST_BLEND_FACTOR m_eDst;
		// Render states after Render, then after EndRender: cull mode, z enable, alpha blend.
		std::array< DWORD, 3 > m_during;
		std::array< DWORD, 3 > m_after;
	};
	// Blending needs more than a source factor: the third case sets one and stays opaque. The
	// blended case also turns the depth test off while it draws. Whatever Render changed, the
	// state after EndRender is the same in every case.
	std::vector< PassCase > const l_cases =
	{
		{ "single-faced, opaque", false, Trivet3D::Pass::eSRC_BLEND_FACTOR( 0 ), Trivet3D::Pass::eDST_BLEND_FACTOR( 0 ), { D3DCULL_CW, D3DZB_TRUE, FALSE }, { D3DCULL_NONE, D3DZB_TRUE, FALSE } },
		{ "double-faced, opaque", true, Trivet3D::Pass::eSRC_BLEND_FACTOR( 0 ), Trivet3D::Pass::eDST_BLEND_FACTOR( 0 ), { D3DCULL_NONE, D3DZB_TRUE, FALSE }, { D3DCULL_NONE, D3DZB_TRUE, FALSE } },
		{ "only a source factor", false, Trivet3D::Pass::eSRC_BLEND_FACTOR( 5 ), Trivet3D::Pass::eDST_BLEND_FACTOR( 0 ), { D3DCULL_CW, D3DZB_TRUE, FALSE }, { D3DCULL_NONE, D3DZB_TRUE, FALSE } },
		{ "blended", true, Trivet3D::Pass::eSRC_BLEND_FACTOR( 5 ), Trivet3D::Pass::eDST_BLEND_FACTOR( 6 ), { D3DCULL_NONE, D3DZB_FALSE, TRUE }, { D3DCULL_NONE, D3DZB_TRUE, FALSE } },
	};
	// Reads the states in the order of m_during and m_after, so that whole arrays can be compared.
	auto l_states = [l_pDevice]()
	{
		std::array< DWORD, 3 > l_values{};
		l_pDevice->GetRenderState( D3DRS_CULLMODE, &l_values[0] );
		l_pDevice->GetRenderState( D3DRS_ZENABLE, &l_values[1] );
		l_pDevice->GetRenderState( D3DRS_ALPHABLENDENABLE, &l_values[2] );
		return l_values;
	};
	// All the cases share one root, so each needs a material name of its own.
	int l_i = 0;
	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_pName );
		// Opening the window leaves alpha blending on, so each case first sets a known start: no
		// blending and no culling. These are also the values expected after EndRender. The depth
		// test isn't set here and must already be on.
		l_pDevice->SetRenderState( D3DRS_ALPHABLENDENABLE, FALSE );
		l_pDevice->SetRenderState( D3DRS_CULLMODE, D3DCULL_NONE );
		Trivet3D::MaterialPtr l_pMaterial = m_pRoot->GetSceneManager()->GetMaterialManager()->CreateMaterial( "Pass" + std::to_string( l_i++ ), 1 );
		Trivet3D::PassPtr l_pPass = l_pMaterial->GetPass( 0 );
		l_pPass->SetDoubleFace( l_case.m_bDoubleFace );
		l_pPass->SetSrcBlendFactor( l_case.m_eSrc );
		l_pPass->SetDstBlendFactor( l_case.m_eDst );
		l_pPass->SetDiffuse( 0.25f, 0.5f, 0.75f, 1.0f );
		auto l_pRenderer = l_pPass->GetRenderer();
		ASSERT_TRUE( l_pRenderer );
		// The pass is rendered directly, without a frame, so that the states can be read between
		// Render and EndRender.
		l_pRenderer->Render( Trivet3D::eTriangles );
		EXPECT_EQ( l_case.m_during, l_states() );
		// Only the blended case has a destination factor. The two factors are read only there,
		// since the opaque cases make no promise about them.
		if ( l_case.m_eDst != 0 )
		{
			DWORD l_dwSrc = 0;
			DWORD l_dwDst = 0;
			l_pDevice->GetRenderState( D3DRS_SRCBLEND, &l_dwSrc );
			l_pDevice->GetRenderState( D3DRS_DESTBLEND, &l_dwDst );
			EXPECT_EQ( DWORD( D3DBLEND_SRCALPHA ), l_dwSrc );
			EXPECT_EQ( DWORD( D3DBLEND_INVSRCALPHA ), l_dwDst );
		}
		D3DMATERIAL9 l_material;
		ASSERT_EQ( D3D_OK, l_pDevice->GetMaterial( &l_material ) );
		// Green is the one channel at 0.5, so this value can't come from red or blue by mistake.
		EXPECT_FLOAT_EQ( 0.5f, l_material.Diffuse.g );
		l_pRenderer->EndRender();
		EXPECT_EQ( l_case.m_after, l_states() );
	}
}
