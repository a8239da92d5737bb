/*
 * Runs render windows on the recording back-end and checks which renderer calls, events and log
 * messages come out, and in what order. A frame is a pre-render, a render and a post-render step;
 * events posted to a window or to the root write into the same log as the renderer calls, so one
 * list shows how they interleave. Tests clear that log after their set-up, then run frames
 * themselves or through the root. Two tests add a second thread, to check that changes made during
 * a frame are neither lost nor torn.
 */
#include "../scene/SceneFixture.h"

#include "Trivet3D/main/FrameEvent.h"
#include "Trivet3D/main/RenderWindow.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/DirectionalLight.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/Submesh.h"

#include "trivetutils/MathConstants.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <chrono>
#include <functional>
#include <thread>
#include <type_traits>

using Trivet::String;
using Trivet::Math::HalfPi;
using Trivet::Math::Pi;
using Trivet3D::FrameEvent;
using Trivet3D::RenderWindowPtr;
using Trivet3D::Viewport;

namespace
{
	std::string const Error = "***ERROR*** ";

	//! Writes its text in the back-end's log when it runs, and gives the result it was built with.
	class RecordingEvent : public FrameEvent
	{
	public:
		// The log is held by reference and must outlive the event. A false result makes the step
		// that fires the event report failure.
		RecordingEvent( TrivetTest::RecordingLog & p_log, eTYPE p_eType, std::string const & p_strText, bool p_bResult = true )
			: FrameEvent( p_eType )
			, m_log( p_log )
			, m_strText( p_strText )
			, m_bResult( p_bResult )
		{
		}

		bool Apply()override
		{
			m_log.Add( m_strText );
			return m_bResult;
		}

	private:
		TrivetTest::RecordingLog & m_log;
		std::string m_strText;
		bool m_bResult;
	};

	class RenderWindow : public TrivetTest::SceneFixture
	{
	protected:
		// A null scene stands for the fixture's own, so a window without any scene cannot be made
		// here and has to be constructed directly.
		RenderWindowPtr Create( Viewport::eTYPE p_eType = Viewport::e3DView, Trivet3D::ePROJECTION_DIRECTION p_eLook = Trivet3D::eLookFront, Trivet3D::ScenePtr p_pScene = Trivet3D::ScenePtr() )
		{
			return std::make_shared< Trivet3D::RenderWindow >( &m_recording.GetRoot(), p_pScene ? p_pScene : m_pScene, Trivet3D::NativeWindowHandle( 0x2a00007 ), 800, 600, p_eType, Trivet::Resources::eA8R8G8B8, p_eLook );
		}

		// An event fires once: the step that runs it also takes it out of the queue, whatever its
		// result, so a later frame needs a new one.
		void Post( Trivet3D::RenderWindow & p_window, FrameEvent::eTYPE p_eType, std::string const & p_strText, bool p_bResult = true )
		{
			p_window.GetListener()->PostEvent( std::make_shared< RecordingEvent >( m_recording.Log(), p_eType, p_strText, p_bResult ) );
		}

		//! One event of each type on the window, named after the window.
		void PostAll( Trivet3D::RenderWindow & p_window, std::string const & p_strName )
		{
			Post( p_window, FrameEvent::ePreRender, p_strName + " pre" );
			Post( p_window, FrameEvent::eQueueRender, p_strName + " queue" );
			Post( p_window, FrameEvent::ePostRender, p_strName + " post" );
		}

		//! The window's three steps, as the root runs them.
		bool Frame( Trivet3D::RenderWindow & p_window, bool p_bForce )
		{
			// The result is kept for the end, so a failing pre-render step does not stop the other
			// two.
			bool l_bReturn = p_window.PreRender();
			p_window.RenderOneFrame( 0.04f, p_bForce );
			// The post-render step stands first in the condition because it has to run even when
			// the pre-render step failed; the other way round, the short circuit would skip it.
			return p_window.PostRender() && l_bReturn;
		}

		std::size_t Count( std::string const & p_strCall )
		{
			return m_recording.Log().Count( p_strCall );
		}
	};

	//! Runs a function when it is fired.
	class CallEvent : public FrameEvent
	{
	public:
		// The function runs on the thread that runs the frame, in the middle of the step, so
		// whatever it captures must still exist then.
		CallEvent( eTYPE p_eType, std::function< void() > p_function )
			: FrameEvent( p_eType )
			, m_function( p_function )
		{
		}

		bool Apply()override
		{
			m_function();
			// Reports success whatever the function did, so events queued after it still run.
			return true;
		}

	private:
		std::function< void() > m_function;
	};

	// One row of a table: three reasons to render, each tried alone and all absent, and whether a
	// frame then draws.
	struct RenderCase
	{
		char const * m_szName;
		bool m_bFocused;
		bool m_bMarked;
		bool m_bForced;
		bool m_bRenders;
	};
}

TEST_F( RenderWindow, WindowsTakeConsecutiveIndicesAndNameTheirCameraAndNodeAfterThem )
{
	// Checked by the compiler: a copy would share the index and the camera of its original.
	static_assert( !std::is_copy_constructible_v< Trivet3D::RenderWindow > && !std::is_copy_assignable_v< Trivet3D::RenderWindow >, "a window is not copied" );
	RenderWindowPtr l_pFirst = Create();
	RenderWindowPtr l_pSecond = Create();
	// Indices are compared with each other and not with 0, so windows created by earlier tests do
	// not matter.
	EXPECT_EQ( l_pFirst->GetIndex() + 1, l_pSecond->GetIndex() );
	EXPECT_EQ( l_pSecond->GetIndex() + 1, Trivet3D::RenderWindow::GetNbRenderWindows() );

	for ( RenderWindowPtr const & l_pWindow : { l_pFirst, l_pSecond } )
	{
		String l_strCamera = String( "RenderCamera_" ) << l_pWindow->GetIndex();
		SCOPED_TRACE( l_strCamera );
		ASSERT_TRUE( l_pWindow->GetCamera() );
		EXPECT_EQ( l_strCamera, l_pWindow->GetCamera()->GetName() );
		Trivet3D::SceneNodePtr l_pNode = m_pScene->GetNode( l_strCamera + "Node" );
		ASSERT_TRUE( l_pNode );
		EXPECT_EQ( l_pNode.get(), l_pWindow->GetCamera()->GetParent() );
		// The camera gets a node of its own directly under the root, so turning one window's
		// camera leaves the other's alone.
		EXPECT_EQ( m_pScene->GetRootNode().get(), l_pNode->GetParent() );
		EXPECT_EQ( m_pScene, l_pWindow->GetMainScene() );
		EXPECT_EQ( Trivet3D::NativeWindowHandle( 0x2a00007 ), l_pWindow->GetHandle() );
		EXPECT_EQ( 800, l_pWindow->GetWindowWidth() );
		EXPECT_EQ( 600, l_pWindow->GetWindowHeight() );
		EXPECT_EQ( Trivet::Resources::eA8R8G8B8, l_pWindow->GetPixelFormat() );
		EXPECT_EQ( Trivet3D::eTriangles, l_pWindow->GetDrawType() );
		EXPECT_EQ( 800u, l_pWindow->GetCamera()->GetWidth() );
		EXPECT_EQ( l_pWindow.get(), l_pWindow->GetRenderer()->GetTarget() );
		// A new window waits for its host: until it is focused, marked or forced, a frame draws
		// nothing.
		EXPECT_FALSE( l_pWindow->IsInitialised() || l_pWindow->IsFocused() || l_pWindow->IsToUpdate() || l_pWindow->IsChanged() );
	}

	// The renderer first, then the camera, and the context last.
	std::vector< std::string > const l_arrayOne{ "Create WindowRenderer", "Create CameraRenderer", "WindowRenderer::Initialise" };
	std::vector< std::string > l_arrayBoth( l_arrayOne );
	l_arrayBoth.insert( l_arrayBoth.end(), l_arrayOne.begin(), l_arrayOne.end() );
	// The expected calls are one window's list twice over, so the first window is complete before
	// the second begins.
	EXPECT_EQ( l_arrayBoth, Calls() );
}

TEST_F( RenderWindow, AWindowWithoutACameraLogsAnErrorAndRendersNothing )
{
	// The count of windows is the index the next one takes, so the name of its camera is known
	// beforehand. Taking that name first makes the window's own attempt fail.
	unsigned int l_uiIndex = Trivet3D::RenderWindow::GetNbRenderWindows();
	String l_strCamera = String( "RenderCamera_" ) << l_uiIndex;
	m_pScene->CreateCamera( l_strCamera, 10, 10, nullptr, Viewport::e3DView );
	m_log.Clear();
	RenderWindowPtr l_pWindow = Create( Viewport::e2DView, Trivet3D::eLookBack );
	EXPECT_EQ( l_uiIndex, l_pWindow->GetIndex() );
	EXPECT_FALSE( l_pWindow->GetCamera() );
	std::string const l_strName( l_strCamera );
	// Two messages for one cause: the scene refuses the duplicate name, then the window reports
	// what that means for it.
	EXPECT_EQ( ( std::vector< std::string >{ "CreateCamera - Can't create camera " + l_strName + " - A camera with that name already exists",
		Error + "RenderWindow :: RenderWindow - Can't create camera " + l_strName + " - The window renders nothing" } ), m_log.Messages() );

	PostAll( *l_pWindow, "lone" );
	m_recording.Log().Clear();
	l_pWindow->Focus();
	// Focused and forced at once, the strongest case for drawing, and still the frame succeeds
	// without touching the renderer.
	EXPECT_TRUE( Frame( *l_pWindow, true ) );
	// The queue event is missing because it belongs to the render step, which does nothing without
	// a camera. The events of the outer steps still run.
	EXPECT_EQ( ( std::vector< std::string >{ "lone pre", "lone post" } ), Calls() );

	// Without a scene as well.
	m_log.Clear();
	RenderWindowPtr l_pSceneless = std::make_shared< Trivet3D::RenderWindow >( &m_recording.GetRoot(), nullptr, Trivet3D::NativeWindowHandle( 1 ), 10, 10, Viewport::e3DView );
	// Only the window's message this time, as there is no scene to complain about a name.
	EXPECT_EQ( std::vector< std::string >{ Error + "RenderWindow :: RenderWindow - Can't create camera RenderCamera_" + std::to_string( l_pSceneless->GetIndex() ) + " - The window renders nothing" }, m_log.Messages() );
	EXPECT_TRUE( Frame( *l_pSceneless, true ) );
}

TEST_F( RenderWindow, AFrameRunsItsStepsInOrder )
{
	Trivet3D::SceneNodePtr l_pNode = m_pScene->CreateSceneNode( "N" );
	// Without a light and a textured or plain geometry with a material, the light and submesh
	// calls expected below would not appear at all.
	m_pScene->CreateLight< Trivet3D::DirectionalLight >( "Sun", l_pNode );
	std::shared_ptr< Trivet3D::Material > l_pMaterial = std::make_shared< Trivet3D::Material >( m_pManager->GetMaterialManager(), "Mat", 1 );
	std::shared_ptr< Trivet3D::Mesh > l_pMesh = std::make_shared< Trivet3D::Mesh >( nullptr, "M" );
	std::shared_ptr< Trivet3D::Submesh > l_pSubmesh = l_pMesh->CreateSubmesh( 1 );
	l_pSubmesh->AddPoint( 0.0f, 0.0f, 0.0f );
	l_pSubmesh->AddPoint( 1.0f, 0.0f, 0.0f );
	l_pSubmesh->AddPoint( 0.0f, 1.0f, 0.0f );
	l_pSubmesh->AddFace( 0, 1, 2, 0 );
	l_pSubmesh->SetMaterial( l_pMaterial );
	m_pScene->AddGeometry( Trivet3D::GeometryPtr( new Trivet3D::Geometry( m_pScene.get(), l_pMesh, l_pNode, "G" ) ) );
	RenderWindowPtr l_pWindow = Create();
	PostAll( *l_pWindow, "window" );
	// Posted to the root and not to the window; the window's render step fires it right after its
	// own queue.
	m_recording.GetRoot().PostEvent( std::make_shared< RecordingEvent >( m_recording.Log(), FrameEvent::eQueueRender, "root queue" ) );
	// Setting up the scene and the window is recorded too, and would otherwise come before the
	// first event.
	m_recording.Log().Clear();
	m_log.Clear();

	EXPECT_TRUE( Frame( *l_pWindow, true ) );
	std::vector< std::string > l_arrayCalls = Calls();
	auto l_position = [&l_arrayCalls]( std::string const & p_strCall )
	{
		// Gives the index of the first match, or the size of the list if the call is missing.
		return std::find( l_arrayCalls.begin(), l_arrayCalls.end(), p_strCall ) - l_arrayCalls.begin();
	};
	// Only the relative order counts; other calls may lie between these.
	std::vector< std::string > const l_arrayOrder{ "window pre", "WindowRenderer::StartRender", "SubmeshRenderer::Initialise", "RenderSystem::RenderAmbientLight 0 0 0 0",
		"LightRenderer::Enable", "SubmeshRenderer::_drawBuffers 0", "LightRenderer::Disable", "window queue", "root queue", "WindowRenderer::EndRender", "window post" };

	for ( std::size_t i = 0; i < l_arrayOrder.size(); ++i )
	{
		SCOPED_TRACE( l_arrayOrder[i] );
		// A missing call would get the largest position and so pass as coming last; this check
		// rules that out before the order is compared.
		ASSERT_LT( std::size_t( l_position( l_arrayOrder[i] ) ), l_arrayCalls.size() );

		if ( i > 0 )
		{
			EXPECT_LT( l_position( l_arrayOrder[i - 1] ), l_position( l_arrayOrder[i] ) );
		}
	}

	EXPECT_EQ( "window pre", l_arrayCalls.front() );
	EXPECT_EQ( "window post", l_arrayCalls.back() );
	// The list was built once, by this frame.
	EXPECT_EQ( 1u, Messages( "CreateList - MainScene" ).size() );
	// Building the list settles the change on both sides, the window's and the scene's; otherwise
	// each frame would build it again.
	EXPECT_FALSE( l_pWindow->IsChanged() );
	EXPECT_FALSE( m_pScene->HasChanged() );
}

TEST_F( RenderWindow, AWindowRendersWhenFocusedMarkedOrForced )
{
	std::vector< RenderCase > const l_cases =
	{
		{ "none", false, false, false, false },
		{ "focused", true, false, false, true },
		{ "marked", false, true, false, true },
		{ "forced", false, false, true, true },
	};

	for ( RenderCase const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		// A fresh window for each case, so no focus or mark carries over from the one before.
		RenderWindowPtr l_pWindow = Create();

		if ( l_case.m_bFocused )
		{
			l_pWindow->Focus();
		}

		if ( l_case.m_bMarked )
		{
			l_pWindow->SetToUpdate();
		}

		PostAll( *l_pWindow, "w" );
		m_recording.Log().Clear();
		EXPECT_TRUE( Frame( *l_pWindow, l_case.m_bForced ) );
		std::vector< std::string > l_arrayCalls = Calls();
		// The outer events run even in a frame that draws nothing, so hosts may rely on them; the
		// queue event does depend on drawing.
		EXPECT_EQ( "w pre", l_arrayCalls.front() );
		EXPECT_EQ( "w post", l_arrayCalls.back() );
		EXPECT_EQ( l_case.m_bRenders ? 1u : 0u, Count( "WindowRenderer::StartRender" ) );
		EXPECT_EQ( l_case.m_bRenders ? 1u : 0u, Count( "WindowRenderer::EndRender" ) );
		EXPECT_EQ( l_case.m_bRenders ? 1u : 0u, Count( "w queue" ) );
		// The post-render step clears the mark, never the focus.
		EXPECT_FALSE( l_pWindow->IsToUpdate() );
		EXPECT_EQ( l_case.m_bFocused, l_pWindow->IsFocused() );

		m_recording.Log().Clear();
		// Not forced this time: the mark was used up by the first frame and forcing lasts for one
		// call, so only the focused window draws again.
		Frame( *l_pWindow, false );
		EXPECT_EQ( l_case.m_bFocused ? 1u : 0u, Count( "WindowRenderer::StartRender" ) );
		l_pWindow->UnFocus();
	}
}

TEST_F( RenderWindow, AMarkSetWhileAFrameRunsIsForTheNextFrame )
{
	RenderWindowPtr l_pWindow = Create();
	// A plain pointer, so that the event waiting in the window's queue does not in turn keep the
	// window alive.
	Trivet3D::RenderWindow * l_pRaw = l_pWindow.get();
	// Marked again by the host once this frame has drawn the scene: the next frame must show the change.
	l_pWindow->SetToUpdate();
	l_pWindow->GetListener()->PostEvent( std::make_shared< CallEvent >( FrameEvent::eQueueRender, [l_pRaw]() { l_pRaw->SetToUpdate(); } ) );
	m_recording.Log().Clear();
	EXPECT_TRUE( Frame( *l_pWindow, false ) );
	EXPECT_EQ( 1u, Count( "WindowRenderer::StartRender" ) );
	// The post-render step may clear only the mark this frame started with. Clearing the newer one
	// would leave the host's last change off the screen.
	EXPECT_TRUE( l_pWindow->IsToUpdate() );

	m_recording.Log().Clear();
	EXPECT_TRUE( Frame( *l_pWindow, false ) );
	EXPECT_EQ( 1u, Count( "WindowRenderer::StartRender" ) );
	EXPECT_FALSE( l_pWindow->IsToUpdate() );

	// Marked between two frames, without a frame in between: still marked after a post-render step alone.
	l_pWindow->SetToUpdate();
	// No render step came before, so there is no used mark to clear.
	EXPECT_TRUE( l_pWindow->PostRender() );
	EXPECT_TRUE( l_pWindow->IsToUpdate() );
	m_recording.Log().Clear();
	EXPECT_TRUE( Frame( *l_pWindow, false ) );
	EXPECT_EQ( 1u, Count( "WindowRenderer::StartRender" ) );
	EXPECT_FALSE( l_pWindow->IsToUpdate() );
}

TEST_F( RenderWindow, ANormalsChangeMadeWhileTheListIsBuiltStaysPending )
{
	RenderWindowPtr l_pWindow = Create();
	// Until it is initialised, each pre-render step marks the window changed, which would build
	// the list again anyway and hide a lost change.
	l_pWindow->SetInitialised();
	l_pWindow->Focus();
	// Uses up the first build, so the normals mode set next is the only change pending.
	Frame( *l_pWindow, false );
	l_pWindow->SetNormalsMode( Trivet3D::eSmooth );
	m_recording.Log().Clear();

	// The render thread reads the smooth mode, then waits for the scene lock in CreateList while the host
	// switches back to flat.
	std::thread l_renderer;
	{
		Trivet::MultiThreading::RecursiveMutex & l_mutex = m_pScene->GetMutex();
		// Taken before the thread starts, so the list cannot be built until the host has switched
		// the mode back.
		l_mutex.Lock();
		l_renderer = std::thread( [&]() { Frame( *l_pWindow, false ); } );

		// The recorded start of rendering shows that the other thread is inside its frame.
		while ( Count( "WindowRenderer::StartRender" ) == 0 )
		{
			std::this_thread::yield();
		}

		// Gives that thread time to read the mode and reach the lock. The delay only makes the
		// intended overlap likely; if the thread is slower it reads the flat mode, and the checks
		// below hold all the same.
		std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
		l_pWindow->SetNormalsMode( Trivet3D::eFlat );
		l_mutex.Unlock();
	}

	// The frame below runs on this thread, so the other one has to be finished with the window
	// first.
	l_renderer.join();
	// The next frame builds the list with the mode the window holds.
	Frame( *l_pWindow, false );
	EXPECT_EQ( Trivet3D::eFlat, l_pWindow->GetNormalsMode() );
	// Had the first frame cleared the newer change along with its own, the scene would stay smooth
	// while the window says flat.
	EXPECT_EQ( Trivet3D::eFlat, m_pScene->GetNormalsMode() );
	EXPECT_FALSE( l_pWindow->IsChanged() );
}

TEST_F( RenderWindow, AFailingPostRenderKeepsTheMarkAndAFailingPreRenderIsReported )
{
	RenderWindowPtr l_pWindow = Create();
	l_pWindow->SetToUpdate();
	Post( *l_pWindow, FrameEvent::ePostRender, "refuse", false );
	// Queued behind the refusing event, to show that the first failure ends the step.
	Post( *l_pWindow, FrameEvent::ePostRender, "never" );
	m_recording.Log().Clear();
	EXPECT_FALSE( Frame( *l_pWindow, false ) );
	// The frame did draw, but the mark is cleared only when the whole post-render step succeeds,
	// so the picture is drawn again.
	EXPECT_TRUE( l_pWindow->IsToUpdate() );
	EXPECT_EQ( 0u, Count( "never" ) );

	// Marked still: the next frame renders.
	m_recording.Log().Clear();
	EXPECT_TRUE( Frame( *l_pWindow, false ) );
	EXPECT_EQ( 1u, Count( "WindowRenderer::StartRender" ) );
	EXPECT_FALSE( l_pWindow->IsToUpdate() );

	Post( *l_pWindow, FrameEvent::ePreRender, "refuse", false );
	EXPECT_FALSE( l_pWindow->PreRender() );
	// The refusing event was dropped when it fired, so the same step now succeeds.
	EXPECT_TRUE( l_pWindow->PreRender() );
}

TEST_F( RenderWindow, TheRootFiresEachWindowsEventsAndItsOwnQueueOncePerRenderedWindow )
{
	RenderWindowPtr l_pFirst = Create();
	RenderWindowPtr l_pSecond = Create();
	Trivet3D::Root & l_root = m_recording.GetRoot();
	l_root.AddRenderWindow( l_pFirst );
	l_root.AddRenderWindow( l_pSecond );
	PostAll( *l_pFirst, "first" );
	PostAll( *l_pSecond, "second" );
	l_root.PostEvent( std::make_shared< RecordingEvent >( m_recording.Log(), FrameEvent::eQueueRender, "root queue" ) );
	m_recording.Log().Clear();

	// The root runs step by step over its windows, not window by window: both pre-render steps,
	// then both render steps, then both post-render steps.
	l_root.RenderOneFrame();
	std::vector< std::string > l_arrayEvents;

	for ( std::string const & l_strCall : Calls() )
	{
		if ( l_strCall.find( "first" ) == 0 || l_strCall.find( "second" ) == 0 || l_strCall.find( "root" ) == 0 )
		{
			l_arrayEvents.push_back( l_strCall );
		}
	}

	// The root's queue is emptied by the first window that fires it.
	EXPECT_EQ( ( std::vector< std::string >{ "first pre", "second pre", "first queue", "root queue", "second queue", "first post", "second post" } ), l_arrayEvents );
	EXPECT_EQ( 2u, Count( "WindowRenderer::StartRender" ) );

	m_recording.Log().Clear();
	l_root.RenderOneFrame();
	// Neither window is focused or marked, so a single frame asked of the root draws them
	// regardless.
	EXPECT_EQ( 2u, Count( "WindowRenderer::StartRender" ) );
	// Fired events do not come back in the second frame.
	EXPECT_EQ( 0u, Count( "first pre" ) );
	l_root.RemoveAllRenderWindows();
}

TEST_F( RenderWindow, AResizeReachesTheRendererAndTheCameraInThePreRenderStep )
{
	RenderWindowPtr l_pWindow = Create();
	l_pWindow->SetInitialised();
	m_recording.Log().Clear();
	// Only notes the new size and marks the window; the renderer and camera keep the old one until
	// the thread that runs the frame picks it up.
	l_pWindow->Resize( 1024, 768 );
	EXPECT_TRUE( l_pWindow->IsToUpdate() );
	EXPECT_EQ( 800, l_pWindow->GetWindowWidth() );
	EXPECT_EQ( 600, l_pWindow->GetWindowHeight() );
	EXPECT_EQ( 0u, Count( "WindowRenderer::Resize 1024 768" ) );
	EXPECT_EQ( 800u, l_pWindow->GetCamera()->GetWidth() );

	EXPECT_TRUE( l_pWindow->PreRender() );
	EXPECT_EQ( 1u, Count( "WindowRenderer::Resize 1024 768" ) );
	EXPECT_EQ( 1024u, l_pWindow->GetCamera()->GetWidth() );
	EXPECT_EQ( 768, l_pWindow->GetCamera()->GetViewport()->GetWindowHeight() );
	l_pWindow->RenderOneFrame( 0.04f, false );
	EXPECT_TRUE( TrivetTest::SameMatrix( Trivet3D::Pipeline::GetMatrix( Trivet3D::Pipeline::eProjection ), glm::perspective( glm::radians( 45.0f ), 1024.0f / 768.0f, 0.1f, 2000.0f ) ) );
	EXPECT_TRUE( l_pWindow->PostRender() );
	// The window's own width is the one it was created with, even after the resize; the current
	// size is found in the camera and its viewport.
	EXPECT_EQ( 800, l_pWindow->GetWindowWidth() );
}

TEST_F( RenderWindow, ANormalsChangeStaysPendingUntilAFrameBuildsTheList )
{
	RenderWindowPtr l_pWindow = Create();
	l_pWindow->Focus();

	// Until the back-end has set the window up, every pre-render step marks it changed.
	m_log.Clear();
	Frame( *l_pWindow, false );
	EXPECT_EQ( 1u, Messages( "CreateList - MainScene" ).size() );
	l_pWindow->SetInitialised();
	m_log.Clear();
	Frame( *l_pWindow, false );
	// Initialised and unchanged, the window reuses the list it has.
	EXPECT_TRUE( Messages( "CreateList - MainScene" ).empty() );

	// The same mode, or the same visibility, after a change leaves the change pending.
	l_pWindow->SetNormalsMode( Trivet3D::eSmooth );
	EXPECT_TRUE( l_pWindow->IsChanged() );
	// Hidden normals are the state the window is already in, so this call changes nothing and must
	// not wipe out the pending mode.
	l_pWindow->SetNormalsVisibility( false );
	EXPECT_TRUE( l_pWindow->IsChanged() );
	l_pWindow->SetNormalsMode( Trivet3D::eSmooth );
	EXPECT_TRUE( l_pWindow->IsChanged() );
	m_log.Clear();
	Frame( *l_pWindow, false );
	EXPECT_EQ( 1u, Messages( "CreateList - MainScene" ).size() );
	EXPECT_EQ( Trivet3D::eSmooth, m_pScene->GetNormalsMode() );
	EXPECT_FALSE( l_pWindow->IsChanged() );

	l_pWindow->SetNormalsMode( Trivet3D::eSmooth );
	l_pWindow->SetNormalsVisibility( false );
	// The same two calls as before, but with nothing pending they do not create a change either.
	EXPECT_FALSE( l_pWindow->IsChanged() );
	l_pWindow->SetNormalsVisibility( true );
	EXPECT_TRUE( l_pWindow->IsNormalsVisible() );
	EXPECT_TRUE( l_pWindow->IsChanged() );
}

TEST_F( RenderWindow, ATwoDimensionalWindowDrawsLinesAndTurnsItsCameraTowardsItsDirection )
{
	// A viewing direction and the rotation expected of the camera's node, with glm's own functions
	// as an independent reference.
	struct LookCase
	{
		Trivet3D::ePROJECTION_DIRECTION m_eLook;
		glm::quat m_expected;
	};
	glm::vec3 const l_yAxis( 0.0f, 1.0f, 0.0f );
	glm::vec3 const l_xAxis( 1.0f, 0.0f, 0.0f );
	std::vector< LookCase > const l_cases =
	{
		{ Trivet3D::eLookFront, glm::quat( 1.0f, 0.0f, 0.0f, 0.0f ) },
		{ Trivet3D::eLookBack, glm::angleAxis( Pi, l_yAxis ) },
		{ Trivet3D::eLookLeft, glm::angleAxis( -HalfPi, l_yAxis ) },
		{ Trivet3D::eLookRight, glm::angleAxis( HalfPi, l_yAxis ) },
		{ Trivet3D::eLookTop, glm::angleAxis( -HalfPi, l_xAxis ) },
		{ Trivet3D::eLookBottom, glm::angleAxis( HalfPi, l_xAxis ) },
		{ Trivet3D::ePROJECTION_DIRECTION( 9 ), glm::quat( 1.0f, 0.0f, 0.0f, 0.0f ) },
	};

	for ( LookCase const & l_case : l_cases )
	{
		SCOPED_TRACE( int( l_case.m_eLook ) );
		// Each direction gets a new window with a camera of its own, so the rotations do not add
		// up.
		RenderWindowPtr l_pWindow = Create( Viewport::e2DView, l_case.m_eLook );
		EXPECT_EQ( Trivet3D::eLines, l_pWindow->GetDrawType() );
		EXPECT_EQ( Viewport::e2DView, l_pWindow->GetCamera()->GetViewport()->GetType() );
		Trivet::Math::Quaternion const & l_q = l_pWindow->GetCamera()->GetParent()->GetOrientation();
		// The engine keeps the scalar part last and glm takes it first, hence index 3 in front.
		// Two unit quaternions describe the same rotation when their dot product is 1 or -1, so
		// the absolute value is compared. A direction outside the enumeration, such as 9, must
		// leave the camera unturned.
		EXPECT_NEAR( 1.0f, std::abs( glm::dot( glm::quat( l_q[3], l_q[0], l_q[1], l_q[2] ), l_case.m_expected ) ), 1.0e-5f );
	}

	// A 3D window never turns its camera.
	RenderWindowPtr l_p3d = Create( Viewport::e3DView, Trivet3D::eLookBack );
	EXPECT_EQ( Trivet::Math::Quaternion::Identity, l_p3d->GetCamera()->GetParent()->GetOrientation() );
}

TEST_F( RenderWindow, TheRenderThreadDrawsWhileTheHostEditsTheSceneAndTheWindow )
{
	Trivet3D::Root & l_root = m_recording.GetRoot();
	RenderWindowPtr l_pWindow = Create();
	l_root.AddRenderWindow( l_pWindow );
	// From here on the root draws on its own thread, and every edit in the loop may fall in the
	// middle of a frame.
	l_root.StartRendering();

	for ( int l_iRound = 0; l_iRound < 40; ++l_iRound )
	{
		String l_strRound = String() << l_iRound;
		Trivet3D::SceneNodePtr l_pNode = m_pScene->CreateSceneNode( "N" + l_strRound );
		Trivet3D::LightPtr l_pLight = m_pScene->CreateLight< Trivet3D::DirectionalLight >( "L" + l_strRound, l_pNode );
		l_pNode->Translate( 0.0f, 1.0f, 0.0f );
		l_pWindow->GetCamera()->GetParent()->Yaw( Trivet::Math::Angle( 0.05f ) );
		l_pWindow->SetNormalsMode( l_iRound % 2 ? Trivet3D::eSmooth : Trivet3D::eFlat );
		l_pWindow->Resize( 640 + l_iRound, 480 );
		// Every third round, starting with the first, takes the focus away; the mark set next
		// still asks for a frame.
		l_iRound % 3 ? l_pWindow->Focus() : l_pWindow->UnFocus();
		l_pWindow->SetToUpdate();

		// Odd rounds take their light and node out again, the light first as it hangs on the node.
		// The scene therefore both grows and shrinks while it is drawn, and 20 nodes remain.
		if ( l_iRound % 2 )
		{
			m_pScene->RemoveLight( l_pLight );
			m_pScene->RemoveNode( l_pNode );
		}

		// Leaves the render thread some time between edits, so that frames and edits really
		// alternate.
		std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );
	}

	// Stops the drawing before the results are read, so no frame is half recorded when starts and
	// ends are compared.
	l_root.EndRendering();
	EXPECT_GT( Count( "WindowRenderer::StartRender" ), 1u );
	EXPECT_EQ( Count( "WindowRenderer::StartRender" ), Count( "WindowRenderer::EndRender" ) );
	// Every resize reached the renderer, the last one last.
	EXPECT_EQ( 40u, Calls( "WindowRenderer::Resize" ).size() );
	// The last round is number 39, and 640 + 39 = 679. With 40 calls for 40 rounds, no request was
	// merged with a later one.
	EXPECT_EQ( "WindowRenderer::Resize 679 480", Calls( "WindowRenderer::Resize" ).back() );
	EXPECT_EQ( 679u, l_pWindow->GetCamera()->GetWidth() );
	l_root.RemoveAllRenderWindows();
}
