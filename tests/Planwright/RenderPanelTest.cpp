// The render panel on a real wx window under X, with the recording back-end standing for the GL one: the
// panel's X window reaches the engine, and mouse and key events move the camera's node as the editor's
// controls say.
#include "support/LogCapture.h"
#include "support/RecordingBackend.h"
#include "support/WxTestApp.h"

#include "Planwright/RenderPanel.h"

#include "GuiCommon/NativeWindow.h"

#include "Trivet3D/main/RenderWindow.h"
#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/SceneNode.h"

#include "trivetutils/Angle.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <cmath>

namespace
{
	using Trivet::Math::Angle;
	using Trivet::Math::Quaternion;

	// Builds a scene, a host frame and a render panel for each test, then sends the panel
	// hand-made wx events and compares the camera's parent node with the result worked out for
	// them. Events go straight to the panel's handler and are served before the call returns, so a
	// test can check the node on the next line. Expected rotations come from a second node, in a
	// scene of its own, turned by the same engine calls. Every test shares one pattern: SetUp
	// finds the node through the panel's render window, and TearDown takes the parts down in a
	// fixed order.
	class RenderPanelTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			// A failed fatal assertion here skips the test body but not TearDown, which therefore
			// checks the panel and frame pointers before using them.
			ASSERT_TRUE( TrivetTest::StartWx() );
			m_pRoot = std::make_unique< TrivetTest::RecordingRoot >( 25 );
			m_pScene = m_pRoot->GetRoot().GetSceneManager()->CreateScene( "MainScene" );
			m_pFrame = new wxFrame( nullptr, wxID_ANY, wxT( "host" ), wxPoint( 0, 0 ), wxSize( 320, 240 ) );
			m_pFrame->Show();
			// The frame owns the panel, as wx parents own their children. wxWANTS_CHARS lets the
			// panel receive keys such as Tab and Enter that wx would otherwise keep for
			// navigation.
			m_pPanel = new Planwright::RenderPanel( m_pFrame, wxID_ANY, Trivet3D::Viewport::e3DView, m_pScene, wxPoint( 0, 0 ), m_pFrame->GetClientSize(), Trivet3D::eLookFront, wxWANTS_CHARS | wxBORDER_NONE );
			TrivetTest::PumpWx();
			ASSERT_TRUE( m_pPanel->GetRenderWindow() );
			ASSERT_TRUE( m_pPanel->GetRenderWindow()->GetCamera() );
			m_pNode = m_pPanel->GetRenderWindow()->GetCamera()->GetParent();
			ASSERT_NE( nullptr, m_pNode );
		}

		// The panel gives up its render window while scene and engine still exist, then the scene
		// goes, then the wx windows, and the engine root last.
		void TearDown() override
		{
			if ( m_pPanel )
			{
				m_pPanel->ReleaseRenderWindow();
			}

			m_pScene.reset();

			if ( m_pFrame )
			{
				m_pFrame->Destroy();
				// Destroy only queues a top-level window for deletion; pumping the events lets wx
				// delete it, and the panel with it, before the root goes.
				TrivetTest::PumpWx( std::chrono::milliseconds( 50 ) );
			}

			m_pRoot.reset();
		}

		// The event carries a position and wheel data but no held-button flags, so a drag exists
		// for the panel only as a sequence of down, motion and up events. A wheel delta of 120
		// makes a rotation of 120 one notch.
		void Mouse( wxEventType p_type, int p_x, int p_y, int p_iWheel = 0 )
		{
			wxMouseEvent l_event( p_type );
			l_event.m_x = p_x;
			l_event.m_y = p_y;
			l_event.m_wheelRotation = p_iWheel;
			l_event.m_wheelDelta = 120;
			l_event.SetEventObject( m_pPanel );
			m_pPanel->GetEventHandler()->ProcessEvent( l_event );
		}

		// Letters are passed in upper case, as wx reports them in key-down events whatever the
		// Shift state.
		void Key( wxEventType p_type, int p_iCode )
		{
			wxKeyEvent l_event( p_type );
			l_event.m_keyCode = p_iCode;
			l_event.SetEventObject( m_pPanel );
			m_pPanel->GetEventHandler()->ProcessEvent( l_event );
		}

		//! A node of another scene that undergoes the expected moves directly.
		std::shared_ptr< Trivet3D::SceneNode > Reference()
		{
			// The counter outlives the fixture, so node names stay distinct across all tests of
			// the process.
			static int s_iCount = 0;
			// The member keeps the scene alive while the caller uses the node. The old scene is
			// let go only after the new one is created, so a caller that loops resets m_pRefScene
			// first.
			m_pRefScene = m_pRoot->GetRoot().GetSceneManager()->CreateScene( "Reference" );
			return m_pRefScene->CreateSceneNode( "Expected" + std::to_string( ++s_iCount ), nullptr );
		}

		// Components are compared one by one, so a quaternion and its negative count as different
		// although they turn alike. Building the expected value with the same steps keeps the
		// signs comparable.
		static void ExpectOrientation( Quaternion const & p_expected, Quaternion const & p_actual )
		{
			for ( uint32_t i = 0; i < 4; ++i )
			{
				EXPECT_NEAR( p_expected[i], p_actual[i], 1e-5f ) << "component " << i;
			}
		}

		static void ExpectPosition( float p_x, float p_y, float p_z, Trivet3D::SceneNode const & p_node )
		{
			EXPECT_NEAR( p_x, p_node.GetPosition()[0], 1e-5f );
			EXPECT_NEAR( p_y, p_node.GetPosition()[1], 1e-5f );
			EXPECT_NEAR( p_z, p_node.GetPosition()[2], 1e-5f );
		}

		std::unique_ptr< TrivetTest::RecordingRoot > m_pRoot;
		Trivet3D::ScenePtr m_pScene;
		Trivet3D::ScenePtr m_pRefScene;
		// Frame, panel and node are plain pointers that own nothing here: wx deletes the first
		// two.
		wxFrame * m_pFrame = nullptr;
		Planwright::RenderPanel * m_pPanel = nullptr;
		Trivet3D::SceneNode * m_pNode = nullptr;
	};

	TEST_F( RenderPanelTest, HandsTheEngineItsOwnXWindowAtItsClientSize )
	{
		Trivet3D::RenderWindowPtr l_pWindow = m_pPanel->GetRenderWindow();
		ASSERT_NE( 0ul, m_pPanel->GetNativeHandle() );
		EXPECT_EQ( m_pPanel->GetNativeHandle(), l_pWindow->GetHandle() );
		// The panel's own X window, not the frame's.
		EXPECT_NE( m_pPanel->GetNativeHandle(), GuiCommon::GetNativeWindowHandle( m_pFrame ) );
		EXPECT_EQ( m_pPanel->GetClientSize().x, l_pWindow->GetWindowWidth() );
		EXPECT_EQ( m_pPanel->GetClientSize().y, l_pWindow->GetWindowHeight() );
		EXPECT_EQ( Trivet::Resources::eA8R8G8B8, l_pWindow->GetPixelFormat() );
		EXPECT_EQ( 1u, m_pRoot->GetRoot().GetRenderWindowCount() );
	}

	TEST_F( RenderPanelTest, LeftDragYawsAndPitchesByHalfTheMovement )
	{
		struct Case { int fromX, fromY, toX, toY; float yaw, pitch; };
		// Each angle is half of start minus end: from (10, 10) to (30, 50), yaw is (10 - 30) / 2 =
		// -10 and pitch (10 - 50) / 2 = -20. That last case is the only one with both angles, so
		// it alone depends on yaw being applied before pitch.
		Case const l_cases[] =
		{
			{ 100, 100, 90, 100, 5.0f, 0.0f },
			{ 100, 100, 120, 100, -10.0f, 0.0f },
			{ 50, 80, 50, 60, 0.0f, 10.0f },
			{ 10, 10, 30, 50, -10.0f, -20.0f },
		};

		for ( Case const & l_case : l_cases )
		{
			SCOPED_TRACE( testing::Message() << "drag (" << l_case.fromX << ", " << l_case.fromY << ") to (" << l_case.toX << ", " << l_case.toY << ")" );
			// Drags add up on the node; starting again from identity keeps each case independent.
			m_pNode->SetOrientation( Quaternion::Identity );
			auto l_pExpected = Reference();
			l_pExpected->SetOrientation( Quaternion::Identity );
			l_pExpected->Yaw( Angle::FromDegrees( l_case.yaw ) );
			l_pExpected->Pitch( Angle::FromDegrees( l_case.pitch ) );
			Mouse( wxEVT_LEFT_DOWN, l_case.fromX, l_case.fromY );
			Mouse( wxEVT_MOTION, l_case.toX, l_case.toY );
			Mouse( wxEVT_LEFT_UP, l_case.toX, l_case.toY );
			ExpectOrientation( l_pExpected->GetOrientation(), m_pNode->GetOrientation() );
			ExpectPosition( 0, 0, 0, *m_pNode );
			m_pRefScene.reset();
		}
	}

	TEST_F( RenderPanelTest, RightDragTranslatesAndMotionWithoutButtonsOnlyTracks )
	{
		// 80 pixels to the right: (+1, 0, 0).
		Mouse( wxEVT_RIGHT_DOWN, 100, 100 );
		Mouse( wxEVT_MOTION, 180, 100 );
		Mouse( wxEVT_RIGHT_UP, 180, 100 );
		ExpectPosition( 1, 0, 0, *m_pNode );
		// 40 pixels down: y by -0.5.
		Mouse( wxEVT_RIGHT_DOWN, 0, 0 );
		Mouse( wxEVT_MOTION, 0, 40 );
		Mouse( wxEVT_RIGHT_UP, 0, 40 );
		ExpectPosition( 1, -0.5f, 0, *m_pNode );
		// Motions without a button move nothing, and the next drag starts from the last seen position.
		Mouse( wxEVT_MOTION, 300, 300 );
		Mouse( wxEVT_MOTION, 200, 10 );
		ExpectPosition( 1, -0.5f, 0, *m_pNode );
		ExpectOrientation( Quaternion::Identity, m_pNode->GetOrientation() );
		// Were the movement measured from the end of the earlier drag, (0, 40), x would reach 1 +
		// 240 / 80 = 4 instead of 1 + 40 / 80 = 1.5.
		Mouse( wxEVT_RIGHT_DOWN, 200, 10 );
		Mouse( wxEVT_MOTION, 240, 10 );
		ExpectPosition( 1.5f, -0.5f, 0, *m_pNode );
		Mouse( wxEVT_RIGHT_UP, 240, 10 );
		// The middle button moves nothing.
		Mouse( wxEVT_MIDDLE_DOWN, 0, 0 );
		Mouse( wxEVT_MOTION, 80, 80 );
		Mouse( wxEVT_MIDDLE_UP, 80, 80 );
		ExpectPosition( 1.5f, -0.5f, 0, *m_pNode );
		ExpectOrientation( Quaternion::Identity, m_pNode->GetOrientation() );
	}

	TEST_F( RenderPanelTest, BothButtonsOnlyRotate )
	{
		auto l_pExpected = Reference();
		// Forty pixels to the right give a yaw of (100 - 140) / 2 = -20. If the right button
		// counted too, x would move by 0.5.
		l_pExpected->Yaw( Angle::FromDegrees( -20.0f ) );
		l_pExpected->Pitch( Angle::FromDegrees( 0.0f ) );
		Mouse( wxEVT_LEFT_DOWN, 100, 100 );
		Mouse( wxEVT_RIGHT_DOWN, 100, 100 );
		Mouse( wxEVT_MOTION, 140, 100 );
		ExpectOrientation( l_pExpected->GetOrientation(), m_pNode->GetOrientation() );
		ExpectPosition( 0, 0, 0, *m_pNode );
	}

	TEST_F( RenderPanelTest, WheelMovesATenthOfTheDistanceToThePlaneZOne )
	{
		struct Case { float startZ; int rotation; float endZ; };
		// One notch changes z by (z - 1) / 10, added for a negative rotation and subtracted for a
		// positive one: from -5 the step is -0.6, giving -5.6 or -4.4. At z = 1 the step is zero,
		// so the wheel cannot move the camera off that plane.
		Case const l_cases[] =
		{
			{ -5.0f, -120, -5.6f },
			{ -5.0f, 120, -4.4f },
			{ -5.0f, 0, -5.0f },
			{ 3.0f, -120, 3.2f },
			{ 1.0f, 120, 1.0f },
		};

		for ( Case const & l_case : l_cases )
		{
			SCOPED_TRACE( testing::Message() << "z " << l_case.startZ << ", rotation " << l_case.rotation );
			m_pNode->SetPosition( 0.0f, 0.0f, l_case.startZ );
			Mouse( wxEVT_MOUSEWHEEL, 10, 10, l_case.rotation );
			ExpectPosition( 0, 0, l_case.endZ, *m_pNode );
		}
	}

	TEST_F( RenderPanelTest, KeysResetTheCameraAndToggleTheNormals )
	{
		Trivet3D::RenderWindowPtr l_pWindow = m_pPanel->GetRenderWindow();
		Mouse( wxEVT_LEFT_DOWN, 0, 0 );
		Mouse( wxEVT_MOTION, 37, 11 );
		Mouse( wxEVT_LEFT_UP, 37, 11 );
		m_pNode->Translate( 4.0f, 2.0f, 9.0f );
		Key( wxEVT_KEY_DOWN, 'R' );
		// The reset goes to a fixed place, z = -5, and not to the origin where the fixture's node
		// began.
		ExpectPosition( 0, 0, -5, *m_pNode );
		ExpectOrientation( Quaternion::Identity, m_pNode->GetOrientation() );

		// The starting mode and visibility are read, not assumed; two presses of the same key must
		// bring each back.
		Trivet3D::eNORMALS_MODE l_eMode = l_pWindow->GetNormalsMode();
		bool l_bVisible = l_pWindow->IsNormalsVisible();
		Key( wxEVT_KEY_DOWN, 'S' );
		EXPECT_NE( l_eMode, l_pWindow->GetNormalsMode() );
		Key( wxEVT_KEY_DOWN, 'S' );
		EXPECT_EQ( l_eMode, l_pWindow->GetNormalsMode() );
		Key( wxEVT_KEY_DOWN, 'N' );
		EXPECT_NE( l_bVisible, l_pWindow->IsNormalsVisible() );
		Key( wxEVT_KEY_DOWN, 'N' );
		EXPECT_EQ( l_bVisible, l_pWindow->IsNormalsVisible() );
		// Other keys, and these keys released, change nothing.
		Key( wxEVT_KEY_DOWN, 'Q' );
		Key( wxEVT_KEY_UP, 'S' );
		Key( wxEVT_KEY_UP, WXK_F5 );
		EXPECT_EQ( l_eMode, l_pWindow->GetNormalsMode() );
		EXPECT_EQ( l_bVisible, l_pWindow->IsNormalsVisible() );
		ExpectPosition( 0, 0, -5, *m_pNode );
	}

	TEST_F( RenderPanelTest, TimerPaintAndFocusMarkTheWindow )
	{
		Trivet3D::RenderWindowPtr l_pWindow = m_pPanel->GetRenderWindow();
		// No render thread runs here: marks stay until a frame serves them.
		TrivetTest::PumpWx( std::chrono::milliseconds( 150 ) );
		EXPECT_TRUE( l_pWindow->IsToUpdate() );
		Mouse( wxEVT_ENTER_WINDOW, 1, 1 );
		EXPECT_TRUE( l_pWindow->IsFocused() );
		Mouse( wxEVT_LEAVE_WINDOW, 1, 1 );
		EXPECT_FALSE( l_pWindow->IsFocused() );
		m_pFrame->SetSize( 400, 300 );
		TrivetTest::PumpWx();
		// A resize must keep the same render window object, not replace it.
		EXPECT_EQ( m_pPanel->GetRenderWindow().get(), l_pWindow.get() );
	}

	TEST_F( RenderPanelTest, ReleasedPanelIgnoresInput )
	{
		// TearDown calls this again, so a second release has to be harmless.
		m_pPanel->ReleaseRenderWindow();
		EXPECT_FALSE( m_pPanel->GetRenderWindow() );
		Mouse( wxEVT_LEFT_DOWN, 0, 0 );
		Mouse( wxEVT_MOTION, 50, 50 );
		Mouse( wxEVT_MOUSEWHEEL, 0, 0, 120 );
		Key( wxEVT_KEY_DOWN, 'R' );
		TrivetTest::PumpWx( std::chrono::milliseconds( 100 ) );
		// The node is read after the release, so it must outlive the render window; m_pScene is
		// still held. A served R would have left z at -5.
		ExpectPosition( 0, 0, 0, *m_pNode );
	}
}
