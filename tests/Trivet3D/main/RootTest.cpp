/*
 * Checks how a root drives its frames: the order in which it visits windows and fires event
 * queues, what a failing step skips, how frame time is measured, and how rendering starts and ends
 * on its own thread. The test windows and events write their steps into the back-end's log, so a
 * test can compare a whole sequence of calls, and the thread id kept with each entry tells the
 * render thread from the test's. The fixture makes a recording root on first use and adds windows
 * to it, while some tests build a root of their own.
 */
#include "support/LogCapture.h"
#include "support/RecordingBackend.h"
#include "support/TempFolder.h"

#include "Trivet3D/main/FrameEvent.h"
#include "Trivet3D/main/FrameListener.h"
#include "Trivet3D/main/FrameTarget.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/render_system/BufferManager.h"
#include "Trivet3D/render_system/IndexBuffer.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/render_system/TextureRenderer.h"
#include "Trivet3D/render_system/WindowRenderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

using Trivet3D::FrameEvent;
using TrivetTest::RecordingLog;

namespace
{
	//! An event that logs its name, and the thread it ran on, in the back-end's log.
	class LoggedEvent : public FrameEvent
	{
	public:
		LoggedEvent( eTYPE p_eType, RecordingLog & p_log, std::string const & p_strName, bool p_bResult = true )
			: FrameEvent( p_eType )
			, m_log( p_log )
			, m_strName( p_strName )
			, m_bResult( p_bResult )
		{
		}

		// The test picks the result: false makes FireEvents report a failure and drop the events
		// queued behind this one.
		bool Apply()override
		{
			m_log.Add( "Event " + m_strName );
			return m_bResult;
		}

	private:
		// Held by reference, so the log must outlive the event, which can stay queued until a
		// later frame.
		RecordingLog & m_log;
		std::string m_strName;
		bool m_bResult;
	};

	//! A window-to-be: it renders through a window renderer of the back-end and logs its steps the way a
	//! render window takes them, firing its own listener's queues and the root's queue-render queue.
	class TestWindow : public Trivet3D::FrameTarget
	{
	public:
		// The renderer comes from the current render system, so one must be loaded before a window
		// is built. _addWindow ensures this by calling _recording() for its arguments,
		// StartsAndEndsFiftyTimes by loading the renderer first.
		TestWindow( unsigned int p_uiIndex, Trivet3D::Root & p_root, RecordingLog & p_log, bool p_bFocused = true )
			: m_bFocused( p_bFocused )
			, m_bToUpdate( false )
			, m_uiIndex( p_uiIndex )
			, m_root( p_root )
			, m_log( p_log )
			, m_pRenderer( Trivet3D::RenderSystem::CreateRenderer< Trivet3D::WindowRenderer >() )
			, m_pListener( std::make_shared< Trivet3D::FrameListener >() )
		{
		}

		// The root files the window under this index and visits windows in its ascending order,
		// whatever order they were added in.
		unsigned int GetIndex()const override
		{
			return m_uiIndex;
		}

		// Fires the window's own queue only; the root fires its pre-render queue itself, after the
		// windows. A false result stops the root from visiting the windows that follow.
		bool PreRender()override
		{
			m_log.Add( _name( "PreRender" ) );
			return m_pListener->FireEvents( FrameEvent::ePreRender );
		}

		void RenderOneFrame( float const &, bool const & p_bForce )override
		{
			// Any one of the three is enough. Frames of the render thread are not forced, so there
			// an unfocused window draws only while m_bToUpdate is set.
			if ( m_bFocused || m_bToUpdate || p_bForce )
			{
				m_log.Add( _name( "Render" ) );
				m_pRenderer->StartRender();
				// The buffers are updated before the queued renderers are cleaned up, and both
				// happen between StartRender and EndRender. The shutdown test relies on this order
				// when it expects IndexBuffer::Cleanup before TextureRenderer::Cleanup.
				Trivet3D::BufferManager::Update();
				Trivet3D::RenderSystem::GetSingletonPtr()->CleanupRenderersToCleanup();
				m_pListener->FireEvents( FrameEvent::eQueueRender );
				// Firing empties the root's queue, so the first window that renders takes its
				// events and later windows of the same frame find none.
				m_root.FireEvents( FrameEvent::eQueueRender );
				m_pRenderer->EndRender();
			}
		}

		bool PostRender()override
		{
			m_log.Add( _name( "PostRender" ) );
			bool l_bReturn = m_pListener->FireEvents( FrameEvent::ePostRender );

			// A failed post-render leaves the update request standing, so the window renders again
			// in the next frame even without focus.
			if ( l_bReturn )
			{
				m_bToUpdate = false;
			}

			return l_bReturn;
		}

		void Post( FrameEvent::eTYPE p_eType, std::string const & p_strName, bool p_bResult = true )
		{
			m_pListener->PostEvent( std::make_shared< LoggedEvent >( p_eType, m_log, p_strName, p_bResult ) );
		}

	public:
		// Atomic because the render thread reads both flags, and clears the second, while the
		// test's thread holds the same window.
		std::atomic< bool > m_bFocused;
		std::atomic< bool > m_bToUpdate;

	private:
		std::string _name( char const * p_szStep )const
		{
			return "Window " + std::to_string( m_uiIndex ) + " " + p_szStep;
		}

	private:
		unsigned int m_uiIndex;
		Trivet3D::Root & m_root;
		RecordingLog & m_log;
		std::shared_ptr< Trivet3D::WindowRenderer > m_pRenderer;
		Trivet3D::FrameListenerPtr m_pListener;
	};

	// Inside the tests the bare name Root means this fixture, which is why the class under test is
	// written Trivet3D::Root there.
	class Root : public ::testing::Test
	{
	protected:
		void _post( FrameEvent::eTYPE p_eType, std::string const & p_strName, bool p_bResult = true )
		{
			_recording().GetRoot().PostEvent( std::make_shared< LoggedEvent >( p_eType, _recording().Log(), p_strName, p_bResult ) );
		}

		std::shared_ptr< TestWindow > _addWindow( unsigned int p_uiIndex, bool p_bFocused = true )
		{
			std::shared_ptr< TestWindow > l_pWindow = std::make_shared< TestWindow >( p_uiIndex, _recording().GetRoot(), _recording().Log(), p_bFocused );
			_recording().GetRoot().AddRenderWindow( l_pWindow );
			return l_pWindow;
		}

		//! Waits, generously, until the log holds the call.
		bool _waitFor( std::string const & p_strCall, std::size_t p_uiCount = 1 )
		{
			// A steady clock keeps the time limit unaffected by changes to the system time. The
			// limit only matters when a test fails, since the loop ends as soon as the count is
			// reached.
			auto l_deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 20 );

			while ( _recording().Log().Count( p_strCall ) < p_uiCount && std::chrono::steady_clock::now() < l_deadline )
			{
				std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );
			}

			// Counts once more, so a call logged just as the time ran out is still accepted.
			return _recording().Log().Count( p_strCall ) >= p_uiCount;
		}

		//! The calls made from other threads than the test's.
		std::set< std::thread::id > _otherThreads()
		{
			// A set folds the many calls of one thread into one entry, so its size is the number
			// of threads that logged something.
			std::set< std::thread::id > l_setReturn;

			for ( TrivetTest::RecordedCall const & l_call : _recording().Log().Entries() )
			{
				if ( l_call.m_threadId != std::this_thread::get_id() )
				{
					l_setReturn.insert( l_call.m_threadId );
				}
			}

			return l_setReturn;
		}

		//! A root with the recording back-end, made on first use.
		TrivetTest::RecordingRoot & _recording()
		{
			// Made late on purpose of the tests that build their own root: they never call this,
			// so no second root exists beside theirs.
			if ( !m_pRecording )
			{
				m_pRecording = std::make_unique< TrivetTest::RecordingRoot >();
			}

			return *m_pRecording;
		}

	protected:
		// Declared before the recording root and therefore destroyed after it, so messages logged
		// while the root shuts down are still captured.
		TrivetTest::LogCapture m_log;
		std::unique_ptr< TrivetTest::RecordingRoot > m_pRecording;
	};

	// Expected lists of this type stand in extra parentheses inside the EXPECT macros, because the
	// commas between braces would otherwise split them into several macro arguments.
	typedef std::vector< std::string > Calls;
}

// Window 5 is added before window 2, so the expected order can only come from the indices. Each
// step finishes for both windows before the next step begins, and the root's own pre- and
// post-render events follow those of the windows.
TEST_F( Root, FrameRunsPreRenderThenRenderThenPostRenderInIndexOrder )
{
	Trivet3D::Root & l_root = _recording().GetRoot();
	std::shared_ptr< TestWindow > l_pHigh = _addWindow( 5 );
	std::shared_ptr< TestWindow > l_pLow = _addWindow( 2 );
	_post( FrameEvent::ePreRender, "root pre" );
	_post( FrameEvent::eQueueRender, "root queue" );
	_post( FrameEvent::ePostRender, "root post" );
	// Drops what the set-up logged, so that the comparison covers the frame alone.
	_recording().Log().Clear();

	l_root.RenderOneFrame();

	// The root's queue-render events run once, inside the lower-index window, after its scene.
	EXPECT_EQ( ( Calls{
		"Window 2 PreRender", "Window 5 PreRender", "Event root pre",
		"Window 2 Render", "WindowRenderer::StartRender", "Event root queue", "WindowRenderer::EndRender",
		"Window 5 Render", "WindowRenderer::StartRender", "WindowRenderer::EndRender",
		"Window 2 PostRender", "Window 5 PostRender", "Event root post" } ), _recording().Log().Calls() );
}

// Without a window nothing fires the queue-render queue, so "queue" stays pending through the
// first frame and runs in the second, once a window renders. "pre" and "post" ran in the first
// frame and do not come back.
TEST_F( Root, RootQueueRenderEventsWaitForAWindowThatRenders )
{
	Trivet3D::Root & l_root = _recording().GetRoot();
	_post( FrameEvent::ePreRender, "pre" );
	_post( FrameEvent::eQueueRender, "queue" );
	_post( FrameEvent::ePostRender, "post" );
	_recording().Log().Clear();

	l_root.RenderOneFrame();
	EXPECT_EQ( ( Calls{ "Event pre", "Event post" } ), _recording().Log().Calls() );

	// An unfocused window renders only in a forced frame; host-driven frames are forced.
	_addWindow( 0, false );
	_recording().Log().Clear();
	l_root.RenderOneFrame();
	EXPECT_EQ( ( Calls{ "Window 0 PreRender", "Window 0 Render", "WindowRenderer::StartRender", "Event queue", "WindowRenderer::EndRender", "Window 0 PostRender" } ), _recording().Log().Calls() );
}

TEST_F( Root, AFailingPreRenderSkipsTheRestOfTheFrame )
{
	Trivet3D::Root & l_root = _recording().GetRoot();
	std::shared_ptr< TestWindow > l_pFirst = _addWindow( 0 );
	_addWindow( 1 );
	// A complete frame first, so that there is a measured remaining time to compare with.
	l_root.RenderOneFrame();
	float const l_fRemaining = l_root.GetRemainingTime();

	l_pFirst->Post( FrameEvent::ePreRender, "fails", false );
	// Queued behind the failing event: it runs neither in this frame nor in the next, because the
	// failure discards the rest of the queue.
	l_pFirst->Post( FrameEvent::ePreRender, "dropped" );
	_post( FrameEvent::ePreRender, "root pre" );
	// The root's post-render queue is not reached in the failing frame, so this event is kept and
	// closes the next one.
	_post( FrameEvent::ePostRender, "root post" );
	_recording().Log().Clear();
	// Lets the clock advance, so that a new measurement would give another value and the equality
	// check below would notice it.
	std::this_thread::sleep_for( std::chrono::milliseconds( 2 ) );
	l_root.RenderOneFrame();

	// The windows after the failing one are not visited, nothing renders, and no frame time is measured.
	EXPECT_EQ( ( Calls{ "Window 0 PreRender", "Event fails", "Event root pre" } ), _recording().Log().Calls() );
	EXPECT_EQ( l_fRemaining, l_root.GetRemainingTime() );

	// The failing queue was emptied: the next frame runs whole.
	_recording().Log().Clear();
	l_root.RenderOneFrame();
	EXPECT_EQ( ( Calls{ "Window 0 PreRender", "Window 1 PreRender", "Window 0 Render", "WindowRenderer::StartRender", "WindowRenderer::EndRender",
		"Window 1 Render", "WindowRenderer::StartRender", "WindowRenderer::EndRender", "Window 0 PostRender", "Window 1 PostRender", "Event root post" } ), _recording().Log().Calls() );
	EXPECT_NE( l_fRemaining, l_root.GetRemainingTime() );
}

// The failure comes after both windows have rendered. Window 1 gets no PostRender, yet the root's
// own post-render events still run.
TEST_F( Root, AFailingPostRenderStopsThePostRenderStepOnly )
{
	Trivet3D::Root & l_root = _recording().GetRoot();
	std::shared_ptr< TestWindow > l_pFirst = _addWindow( 0 );
	_addWindow( 1 );
	l_pFirst->Post( FrameEvent::ePostRender, "fails", false );
	_post( FrameEvent::ePostRender, "root post" );
	_recording().Log().Clear();

	l_root.RenderOneFrame();

	Calls const l_calls = _recording().Log().Calls();
	// Guards the iterator arithmetic below, which needs at least three entries.
	ASSERT_GE( l_calls.size(), 3u );
	EXPECT_EQ( ( Calls{ "Window 0 PostRender", "Event fails", "Event root post" } ), Calls( l_calls.end() - 3, l_calls.end() ) );
}

TEST_F( Root, WindowTableIsKeptByIndex )
{
	Trivet3D::Root & l_root = _recording().GetRoot();
	std::shared_ptr< TestWindow > l_pWindow = _addWindow( 3 );
	_addWindow( 7 );
	EXPECT_EQ( 2u, l_root.GetRenderWindowCount() );

	EXPECT_FALSE( l_root.RemoveRenderWindow( 4u ) );
	// A null pointer is refused like an unknown index, and the table stays as it was.
	EXPECT_FALSE( l_root.RemoveRenderWindow( Trivet3D::FrameTargetPtr() ) );
	EXPECT_TRUE( l_root.RemoveRenderWindow( l_pWindow ) );
	// Index 3 was freed by the removal through the pointer, so a second removal finds nothing.
	EXPECT_FALSE( l_root.RemoveRenderWindow( 3u ) );
	// The test's pointer is the last owner: the root kept no reference to the removed window.
	EXPECT_EQ( 1, l_pWindow.use_count() );

	_recording().Log().Clear();
	l_root.RenderOneFrame();
	EXPECT_EQ( ( Calls{ "Window 7 PreRender", "Window 7 Render", "WindowRenderer::StartRender", "WindowRenderer::EndRender", "Window 7 PostRender" } ), _recording().Log().Calls() );

	l_root.RemoveAllRenderWindows();
	EXPECT_EQ( 0u, l_root.GetRenderWindowCount() );
}

// Follows a root through its whole life: started, drawing on its own thread, ended with a last
// frame on the caller's thread, then started again in vain. Window 0 has the focus and window 1
// has not, which tells forced frames from ordinary ones.
TEST_F( Root, RendersOnItsThreadUntilEndRenderingRendersTheLastFrameHere )
{
	Trivet3D::Root & l_root = _recording().GetRoot();
	std::shared_ptr< TestWindow > l_pFocused = _addWindow( 0 );
	std::shared_ptr< TestWindow > l_pHidden = _addWindow( 1, false );
	// The texture renderer and the index buffer are here to be cleaned up at shutdown; their
	// Cleanup calls are expected in the last frame.
	std::shared_ptr< Trivet3D::TextureRenderer > l_pTexture = Trivet3D::RenderSystem::CreateRenderer< Trivet3D::TextureRenderer >();
	std::shared_ptr< Trivet3D::IndexBuffer > l_pBuffer = Trivet3D::RenderSystem::CreateIndexBuffer();
	l_pBuffer->Initialise( Trivet3D::eBufferStatic );
	_recording().Log().Clear();

	l_root.StartRendering();
	// The second call must not launch another thread; the thread count below checks that.
	l_root.StartRendering();
	ASSERT_TRUE( l_root.IsStarted() );
	_post( FrameEvent::ePreRender, "pre" );
	ASSERT_TRUE( _waitFor( "Event pre" ) );
	// Twenty frames give window 1 ample chance to render, so its absence from the log means
	// something.
	ASSERT_TRUE( _waitFor( "Window 0 Render", 20 ) );

	// One render thread, and host-driven frames are refused while it runs.
	std::set< std::thread::id > const l_setThreads = _otherThreads();
	EXPECT_EQ( 1u, l_setThreads.size() );
	l_root.RenderOneFrame();

	for ( TrivetTest::RecordedCall const & l_call : _recording().Log().Entries() )
	{
		// The log was cleared before the start, so an entry from this thread could only come from
		// the refused RenderOneFrame.
		EXPECT_NE( std::this_thread::get_id(), l_call.m_threadId ) << l_call.m_strCall;
	}

	// Window 1 is unfocused and the thread's frames are unforced, so it renders for the first time
	// in the shutdown frame.
	EXPECT_EQ( 0u, _recording().Log().Count( "Window 1 Render" ) );

	l_root.EndRendering();
	EXPECT_FALSE( l_root.IsStarted() );
	EXPECT_TRUE( l_root.IsEnded() );

	// The last frame ran forced on this thread, after the GPU buffers were handed back and the texture
	// renderers queued for clean-up.
	Calls l_hostCalls;

	// Keeps only this thread's calls, which are exactly those of the last frame, since the earlier
	// frames ran on the render thread.
	for ( TrivetTest::RecordedCall const & l_call : _recording().Log().Entries() )
	{
		if ( l_call.m_threadId == std::this_thread::get_id() )
		{
			l_hostCalls.push_back( l_call.m_strCall );
		}
	}

	EXPECT_EQ( 0u, Trivet3D::BufferManager::GetBufferCount< unsigned int >() );
	EXPECT_EQ( ( Calls{ "Window 0 PreRender", "Window 1 PreRender",
		"Window 0 Render", "WindowRenderer::StartRender", "IndexBuffer::Cleanup", "TextureRenderer::Cleanup", "WindowRenderer::EndRender",
		"Window 1 Render", "WindowRenderer::StartRender", "WindowRenderer::EndRender",
		"Window 0 PostRender", "Window 1 PostRender" } ), l_hostCalls );

	// The thread has been joined: nothing runs any more.
	std::size_t const l_uiCount = _recording().Log().Entries().size();
	std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
	EXPECT_EQ( l_uiCount, _recording().Log().Entries().size() );

	// Rendering cannot be restarted: a new thread renders nothing; only the shutdown's own frame runs.
	l_root.StartRendering();
	EXPECT_TRUE( l_root.IsStarted() );
	l_root.EndRendering();
	std::vector< TrivetTest::RecordedCall > const l_arrayEntries = _recording().Log().Entries();
	// At least one new entry must exist, or the loop below would pass without checking anything.
	ASSERT_GT( l_arrayEntries.size(), l_uiCount );

	for ( std::size_t l_i = l_uiCount; l_i < l_arrayEntries.size(); ++l_i )
	{
		EXPECT_EQ( std::this_thread::get_id(), l_arrayEntries[l_i].m_threadId ) << l_arrayEntries[l_i].m_strCall;
	}
}

// Ending is ignored before a start: the root is not marked as ended, keeps its window, and still
// renders a host-driven frame afterwards.
TEST_F( Root, EndRenderingOnARootThatNeverStartedChangesNothing )
{
	Trivet3D::Root & l_root = _recording().GetRoot();
	_addWindow( 0 );
	_recording().Log().Clear();
	m_log.Clear();

	l_root.EndRendering();

	EXPECT_TRUE( _recording().Log().Calls().empty() );
	EXPECT_TRUE( m_log.Messages().empty() );
	EXPECT_FALSE( l_root.IsEnded() );
	EXPECT_FALSE( l_root.IsStarted() );
	EXPECT_EQ( 1u, l_root.GetRenderWindowCount() );

	l_root.RenderOneFrame();
	EXPECT_EQ( 1u, _recording().Log().Count( "Window 0 Render" ) );
}

TEST_F( Root, ARateOfZeroIsRefused )
{
	TrivetTest::LogCapture & l_log = m_log;
	// The root is built directly, without a renderer, since only the rate and the thread matter
	// here.
	Trivet3D::Root l_root( 0 );

	EXPECT_EQ( 1u, l_root.GetWantedFPS() );
	EXPECT_EQ( 1.0f, l_root.GetFrameTime() );
	EXPECT_EQ( std::vector< std::string >{ "***WARNING*** Root :: Root - Wanted frame rate 0 is out of range, 1 is used" }, l_log.Messages() );

	// The thread sleeps for most of a second between frames; ending wakes it.
	l_root.StartRendering();
	l_root.EndRendering();
	EXPECT_FALSE( l_root.IsStarted() );
}

TEST_F( Root, FramePeriodIsTheInverseOfTheRate )
{
	// A rate of 25 gives a period of 1 / 25 = 0.04 s.
	for ( unsigned int l_uiRate : { 1u, 25u, 1000u } )
	{
		SCOPED_TRACE( l_uiRate );
		Trivet3D::Root l_root( l_uiRate );
		EXPECT_EQ( l_uiRate, l_root.GetWantedFPS() );
		EXPECT_EQ( 1.0f / float( l_uiRate ), l_root.GetFrameTime() );
		// Before the first frame nothing has been spent, so the remaining time is the full period.
		EXPECT_EQ( l_root.GetFrameTime(), l_root.GetRemainingTime() );
		EXPECT_EQ( &l_root, Trivet3D::Root::GetSingletonPtr() );
	}

	// Each root in the loop unregistered itself when its scope ended, which also let the next one
	// take its place.
	EXPECT_EQ( nullptr, Trivet3D::Root::GetSingletonPtr() );
}

TEST_F( Root, MeasuresTheFramePeriodFromOneFrameToTheNext )
{
	Trivet3D::Root l_root( 25 );
	// This frame only provides the reading from which the next one measures.
	l_root.RenderOneFrame();
	std::this_thread::sleep_for( std::chrono::milliseconds( 30 ) );
	l_root.RenderOneFrame();

	// At least 30 ms of the 40 ms period were spent since the previous frame's reading.
	EXPECT_LE( l_root.GetRemainingTime(), 0.04f - 0.03f + 1e-6f );
	// The remaining time goes negative when a frame is late, so on a slow machine the lower bound
	// leaves room for about ten seconds.
	EXPECT_GT( l_root.GetRemainingTime(), -10.0f );
}

TEST_F( Root, StartsAndEndsFiftyTimes )
{
	// Declared outside the loop, so the copied library stays in place for every root that loads
	// it.
	TrivetTest::TempFolder l_folder;
	// LoadRenderer is given only a folder and a driver, so the recording back-end is copied in
	// under the file name of the Direct3D 9 one.
	std::filesystem::copy_file( TrivetTest::RecordingBackendPath(), l_folder.File( "D3d9Backend.so" ) );

	for ( int l_i = 0; l_i < 50; ++l_i )
	{
		SCOPED_TRACE( l_i );
		// Odd passes ask for 1000 frames per second and even ones for 60.
		Trivet3D::Root l_root( l_i % 2 ? 1000 : 60 );
		ASSERT_TRUE( l_root.LoadRenderer( Trivet3D::RendererDriver::eDirect3D9, l_folder.Path().string() ) );
		RecordingLog * l_pLog = TrivetTest::FindRecordingLog( l_folder.File( "D3d9Backend.so" ) );
		ASSERT_NE( nullptr, l_pLog );
		// Declared after the root, so this pointer is destroyed before the root that the window
		// refers to.
		std::shared_ptr< TestWindow > l_pWindow = std::make_shared< TestWindow >( 0, l_root, *l_pLog );
		l_root.AddRenderWindow( l_pWindow );
		l_root.PostEvent( std::make_shared< LoggedEvent >( FrameEvent::eQueueRender, *l_pLog, "queued" ) );

		// Half the roots end while frames run, half right away; the other half are ended by their destructor.
		if ( l_i % 4 < 2 )
		{
			std::this_thread::sleep_for( std::chrono::milliseconds( l_i % 3 ) );
			l_root.EndRendering();
			EXPECT_FALSE( l_root.IsStarted() );
		}

		l_root.RemoveAllRenderWindows();
	}

	// Neither singleton may survive the last pass, whichever way its root was ended.
	EXPECT_EQ( nullptr, Trivet3D::RenderSystem::GetSingletonPtr() );
	EXPECT_EQ( nullptr, Trivet3D::Root::GetSingletonPtr() );
}
