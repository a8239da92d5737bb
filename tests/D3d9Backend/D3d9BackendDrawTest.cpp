// The Direct3D 9 back-end loaded by path and drawing real windows through the layer on Mesa.
#include "D3d9Backend/D3d9Backend.h"
#include "D3d9Backend/Dx9Context.h"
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
#include <cmath>
#include <functional>
#include <memory>
#include <string>

using namespace TrivetTest::WindowPixels;

namespace
{
	constexpr int Size = 64;

	//! A root with the Direct3D 9 back-end's driver (the back-end's classes linked into the test; the plug-in
	//! file itself is checked by the contract test), its render system created and the scene "MainScene";
	//! no render thread: frames are drawn with RenderOneFrame.
	class D3d9BackendDraw : public ::testing::Test
	{
	protected:
		void SetUp()override
		{
			ASSERT_TRUE( m_window.IsOk() );
			Place( m_window );
			m_pRoot = std::make_unique< Trivet3D::Root >( 25 );
			m_pRoot->GetRendererServer().AddRenderer( Trivet3D::RendererDriver::eDirect3D9, std::make_shared< Trivet3D::Dx9RendererDriver >() );
			Trivet3D::RendererDriverPtr l_pDriver = m_pRoot->GetRendererServer().GetRenderer( Trivet3D::RendererDriver::eDirect3D9 );
			ASSERT_TRUE( l_pDriver );
			l_pDriver->CreateRenderSystem( m_pRoot->GetSceneManager() );
			m_pScene = m_pRoot->GetSceneManager()->CreateScene( "MainScene" );
		}

		void TearDown()override
		{
			m_pRenderWindow.reset();
			m_pScene.reset();
			m_pRoot.reset();
		}

		void OpenWindow()
		{
			m_pRenderWindow = m_pRoot->CreateRenderWindow( m_pScene, Trivet3D::NativeWindowHandle( m_window.GetWindow() ), Size, Size, Trivet3D::Viewport::e3DView );
			ASSERT_TRUE( m_pRenderWindow );
		}

		void Frame()
		{
			Raise( m_window );
			m_pRoot->RenderOneFrame();
		}

		bool Logged( std::string const & p_strText )const
		{
			auto const l_lines = m_log.Messages();
			return std::any_of( l_lines.begin(), l_lines.end(), [&p_strText]( std::string const & p_line ) { return p_line.find( p_strText ) != std::string::npos; } );
		}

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
	EXPECT_TRUE( Logged( "D3d9Backend :: Initialise" ) );
	EXPECT_TRUE( Logged( "Initialising Direct3D" ) );
	EXPECT_TRUE( Logged( "Dx9Context :: _createDxContext - Main Context set" ) );
	EXPECT_TRUE( Logged( "Dx9Context :: _createDxContext - Context added" ) );
	ASSERT_NE( nullptr, Trivet3D::D3d9Backend::GetDevice() );
	EXPECT_TRUE( Trivet3D::RenderSystem::UseShaders() );
	DWORD l_dwValue = 0;
	Trivet3D::D3d9Backend::GetDevice()->GetRenderState( D3DRS_ALPHABLENDENABLE, &l_dwValue );
	EXPECT_EQ( DWORD( TRUE ), l_dwValue );
	Frame();
	EXPECT_TRUE( Logged( "Dx9WindowRenderer :: StartRender - Initialisation" ) );
	ExpectPixel( ReadPixel( m_window, 5, 5 ), 128, 128, 128, 0 );
	ExpectPixel( ReadPixel( m_window, Size - 3, Size - 3 ), 128, 128, 128, 0 );
}

TEST_F( D3d9BackendDraw, TwoWindowsShareTheDevice )
{
	OpenWindow();
	TrivetTest::BareXWindow l_second( 32, 32 );
	ASSERT_TRUE( l_second.IsOk() );
	Place( l_second, 1 );
	IDirect3DDevice9 * l_pDevice = Trivet3D::D3d9Backend::GetDevice();
	Trivet3D::RenderWindowPtr l_pSecond = m_pRoot->CreateRenderWindow( m_pScene, Trivet3D::NativeWindowHandle( l_second.GetWindow() ), 32, 32, Trivet3D::Viewport::e3DView );
	ASSERT_TRUE( l_pSecond );
	EXPECT_EQ( l_pDevice, Trivet3D::D3d9Backend::GetDevice() );
	Trivet3D::D3d9Backend * l_pBackend = Trivet3D::D3d9Backend::GetSingletonPtr();
	ASSERT_NE( nullptr, l_pBackend );
	Trivet3D::Dx9Context * l_pMain = l_pBackend->GetMainContext();
	ASSERT_NE( nullptr, l_pMain );
	EXPECT_EQ( m_pRenderWindow.get(), l_pMain->GetWindow() );
	EXPECT_NE( nullptr, l_pBackend->GetContext( l_pSecond.get() ) );
	EXPECT_NE( l_pMain, l_pBackend->GetContext( l_pSecond.get() ) );
	Raise( l_second );
	Frame();
	ExpectPixel( ReadPixel( m_window, 5, 5 ), 128, 128, 128, 0 );
	ExpectPixel( ReadPixel( l_second, 5, 5 ), 128, 128, 128, 0 );
	l_pSecond.reset();
	m_pRoot->RemoveAllRenderWindows();
}

TEST_F( D3d9BackendDraw, LitCubeMatchesHandComputedLighting )
{
	// The camera looks along +z at the cube's -z face: corners (+-0.5, +-0.5, -0.5), normal (0, 0, -1).
	// Lit per vertex, the four corners get one value, which every pixel of the face then has.
	// A light at (0, 0, -3) sees each corner at distance sqrt(6.75) and cos = 2.5 / sqrt(6.75).
	float const l_fCos = 2.5f / std::sqrt( 6.75f );
	struct LightCase
	{
		char const * m_pName;
		std::function< void( Trivet3D::Scene &, Trivet3D::SceneNodePtr const & ) > m_create;
		float m_fFactor;
	};
	auto l_white = []( Trivet3D::Light & p_light )
	{
		p_light.SetAmbient( 0.0f, 0.0f, 0.0f );
		p_light.SetDiffuse( 1.0f, 1.0f, 1.0f );
		p_light.SetSpecular( 0.0f, 0.0f, 0.0f );
	};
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
	bool l_bFirst = true;
	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_pName );
		if ( !l_bFirst )
		{
			TearDown();
			SetUp();
		}
		l_bFirst = false;
		OpenWindow();
		Trivet3D::MaterialPtr l_pMaterial = m_pRoot->GetSceneManager()->GetMaterialManager()->CreateMaterial( "Lit", 1 );
		ASSERT_TRUE( l_pMaterial );
		Trivet3D::PassPtr l_pPass = l_pMaterial->GetPass( 0 );
		l_pPass->SetAmbient( 0.0f, 0.0f, 0.0f, 1.0f );
		l_pPass->SetDiffuse( 0.8f, 0.4f, 0.2f, 1.0f );
		l_pPass->SetSpecular( 0.0f, 0.0f, 0.0f, 1.0f );
		l_pPass->SetEmissive( 0.0f, 0.0f, 0.0f, 1.0f );
		l_pPass->SetDoubleFace( true );
		m_pRoot->GetSceneManager()->GetMaterialManager()->SetToInitialise( l_pMaterial.get() );
		Trivet3D::SceneNodePtr l_pCubeNode = m_pScene->CreateSceneNode( "CubeNode" );
		Trivet3D::GeometryPtr l_pCube = m_pScene->CreatePrimitive( "Cube", Trivet3D::eCube, "CubeMesh", { 1, 1, 1 }, { 1.0f, 1.0f, 1.0f } );
		ASSERT_TRUE( l_pCube );
		for ( unsigned int l_ui = 0; l_ui < l_pCube->GetMesh()->GetNbSubmeshes(); ++l_ui )
		{
			l_pCube->GetMesh()->GetSubmesh( l_ui )->SetMaterial( l_pMaterial );
		}
		l_pCubeNode->AttachObject( l_pCube.get() );
		l_case.m_create( *m_pScene, m_pScene->CreateSceneNode( "LightNode" ) );
		Frame();
		Frame();
		float l_f = l_case.m_fFactor;
		ExpectPixel( ReadPixel( m_window, Size / 2, Size / 2 ), int( std::lround( 204.0f * l_f ) ), int( std::lround( 102.0f * l_f ) ), int( std::lround( 51.0f * l_f ) ) );
		// Around the cube, the clear colour.
		ExpectPixel( ReadPixel( m_window, 2, 2 ), 128, 128, 128, 0 );
	}
}
