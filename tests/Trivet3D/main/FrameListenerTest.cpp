/*
 * Posts events that log their own names to a frame listener, fires its queues and compares the log
 * with what should have run. The tests pin down the order within a queue, the separation of the
 * three queues, what a failing event does to those behind it, when events are released, and
 * posting from other threads. The journal is the shared state: events hold a reference to it, so
 * each test declares it before the listener, and taking the names also empties it for the next
 * firing.
 */
#include "Trivet3D/main/FrameListener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
	using Trivet3D::FrameEvent;
	using Trivet3D::FrameEventPtr;

	//! What the events of one test ran, in order, with the thread that ran them.
	struct Journal
	{
		// Guards both arrays, which grow together: entry i of one belongs to entry i of the other.
		std::mutex m_mutex;
		std::vector< std::string > m_arrayNames;
		std::vector< std::thread::id > m_arrayThreads;

		void Add( std::string const & p_name )
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			m_arrayNames.push_back( p_name );
			m_arrayThreads.push_back( std::this_thread::get_id() );
		}

		// Clears the thread ids along with the names, so a test that wants the ids has to read
		// them before calling this.
		std::vector< std::string > Take()
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			std::vector< std::string > l_result;
			l_result.swap( m_arrayNames );
			m_arrayThreads.clear();
			return l_result;
		}
	};

	// Returns a chosen result, which lets a test make an event fail at a given place in the queue.
	// The name is logged first, so a failing event still shows up as run.
	class RecordingEvent : public FrameEvent
	{
	public:
		RecordingEvent( eTYPE p_eType, std::string const & p_name, Journal & p_journal, bool p_bResult = true )
			: FrameEvent( p_eType )
			, m_name( p_name )
			, m_journal( p_journal )
			, m_bResult( p_bResult )
		{
		}

		bool Apply()override
		{
			m_journal.Add( m_name );
			return m_bResult;
		}

	private:
		std::string m_name;
		// A reference, so the journal must outlive the event, and the class has no copy assignment
		// of its own.
		Journal & m_journal;
		bool m_bResult;
	};

	//! Posts a follow-up event to its own listener when applied.
	class PostingEvent : public RecordingEvent
	{
	public:
		PostingEvent( eTYPE p_eType, Journal & p_journal, Trivet3D::FrameListener & p_listener, FrameEventPtr p_pNext )
			: RecordingEvent( p_eType, "poster", p_journal )
			, m_listener( p_listener )
			, m_pNext( p_pNext )
		{
		}

		bool Apply()override
		{
			// Posts before logging, from inside the firing. The listener therefore has to accept a
			// post from the thread that is running its queue without locking up.
			m_listener.PostEvent( m_pNext );
			return RecordingEvent::Apply();
		}

	private:
		Trivet3D::FrameListener & m_listener;
		FrameEventPtr m_pNext;
	};

	struct Posted
	{
		// A plain number, so the table can also hold types that match none of the three queues.
		int m_iType;
		std::string m_name;
		bool m_bResult;
	};

	struct QueueCase
	{
		char const * m_name;
		std::vector< Posted > m_arrayPosted;
		// 0 is pre-render, 1 queue-render and 2 post-render; the other values check that an
		// unknown type is refused.
		int m_iFired;
		bool m_bExpected;
		std::vector< std::string > m_arrayRun;
		//! What each of the three queues runs when fired afterwards.
		std::vector< std::string > m_arrayLeft[3];
	};
}

// A pass stops at the first event that returns false and drops those behind it. In "B fails", A
// and B run, C never does, and the queue is empty afterwards. Firing an unknown type returns false
// and leaves the queues as they were, while firing an empty queue succeeds.
TEST( FrameListener, FiringRunsItsQueueInOrderUntilAFailureAndEmptiesIt )
{
	std::vector< QueueCase > const l_cases
	{
		{ "empty queue", {}, 0, true, {}, {} },
		{ "all succeed", { { 0, "A", true }, { 0, "B", true }, { 0, "C", true } }, 0, true, { "A", "B", "C" }, {} },
		{ "B fails", { { 1, "A", true }, { 1, "B", false }, { 1, "C", true } }, 1, false, { "A", "B" }, {} },
		{ "first fails", { { 2, "A", false }, { 2, "B", true } }, 2, false, { "A" }, {} },
		{ "type 3", { { 0, "A", true }, { 1, "B", true }, { 2, "C", true } }, 3, false, {}, { { "A" }, { "B" }, { "C" } } },
		{ "negative type", { { 0, "A", true } }, -1, false, {}, { { "A" }, {}, {} } },
		{ "post-render kept by 0", { { 2, "P", true }, { 0, "A", true } }, 0, true, { "A" }, { {}, {}, { "P" } } },
		{ "post-render kept by 1", { { 2, "P", true }, { 1, "Q", false } }, 1, false, { "Q" }, { {}, {}, { "P" } } },
		{ "unknown type dropped", { { 4, "X", true }, { 0, "A", true } }, 0, true, { "A" }, {} },
	};

	for ( QueueCase const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_name );
		Journal l_journal;
		Trivet3D::FrameListener l_listener;

		for ( Posted const & l_posted : l_case.m_arrayPosted )
		{
			l_listener.PostEvent( std::make_shared< RecordingEvent >( FrameEvent::eTYPE( l_posted.m_iType ), l_posted.m_name, l_journal, l_posted.m_bResult ) );
		}

		EXPECT_EQ( l_case.m_bExpected, l_listener.FireEvents( FrameEvent::eTYPE( l_case.m_iFired ) ) );
		EXPECT_EQ( l_case.m_arrayRun, l_journal.Take() );

		// Fires all three queues to see what the first firing left. Events that remain in the
		// table all succeed, so each of these firings must return true.
		for ( int l_type = 0; l_type < 3; ++l_type )
		{
			SCOPED_TRACE( l_type );
			EXPECT_TRUE( l_listener.FireEvents( FrameEvent::eTYPE( l_type ) ) );
			EXPECT_EQ( l_case.m_arrayLeft[l_type], l_journal.Take() );
		}
	}
}

TEST( FrameListener, ThreeQueuesAreKeptApart )
{
	Journal l_journal;
	Trivet3D::FrameListener l_listener;
	char const * const l_names[3][3] = { { "pre1", "pre2", "pre3" }, { "queue1", "queue2", "queue3" }, { "post1", "post2", "post3" } };

	for ( int i = 0; i < 3; ++i )
	{
		// Posting goes round the types in one order and firing below takes another, so neither can
		// pass for the order within a queue.
		for ( int l_type : { 2, 0, 1 } )
		{
			l_listener.PostEvent( std::make_shared< RecordingEvent >( FrameEvent::eTYPE( l_type ), l_names[l_type][i], l_journal ) );
		}
	}

	EXPECT_TRUE( l_listener.FireEvents( FrameEvent::eQueueRender ) );
	EXPECT_EQ( ( std::vector< std::string >{ "queue1", "queue2", "queue3" } ), l_journal.Take() );
	EXPECT_TRUE( l_listener.FireEvents( FrameEvent::ePostRender ) );
	EXPECT_EQ( ( std::vector< std::string >{ "post1", "post2", "post3" } ), l_journal.Take() );
	EXPECT_TRUE( l_listener.FireEvents( FrameEvent::ePreRender ) );
	EXPECT_EQ( ( std::vector< std::string >{ "pre1", "pre2", "pre3" } ), l_journal.Take() );
}

TEST( FrameListener, AnEventPostedWhileItsQueueRunsRunsInTheSamePass )
{
	Journal l_journal;
	Trivet3D::FrameListener l_listener;
	// Posted to another queue, the follow-up waits for that queue's firing.
	FrameEventPtr l_pOther = std::make_shared< RecordingEvent >( FrameEvent::ePostRender, "other", l_journal );
	FrameEventPtr l_pSame = std::make_shared< RecordingEvent >( FrameEvent::ePreRender, "same", l_journal );
	// The queue starts as poster, poster, last. The first poster adds "same" behind "last", so the
	// pass runs four events; the second adds "other" to the post-render queue, where it stays.
	l_listener.PostEvent( std::make_shared< PostingEvent >( FrameEvent::ePreRender, l_journal, l_listener, l_pSame ) );
	l_listener.PostEvent( std::make_shared< PostingEvent >( FrameEvent::ePreRender, l_journal, l_listener, l_pOther ) );
	l_listener.PostEvent( std::make_shared< RecordingEvent >( FrameEvent::ePreRender, "last", l_journal ) );

	EXPECT_TRUE( l_listener.FireEvents( FrameEvent::ePreRender ) );
	EXPECT_EQ( ( std::vector< std::string >{ "poster", "poster", "last", "same" } ), l_journal.Take() );
	// Nothing may be left over: "same" already ran in the pass it joined.
	EXPECT_TRUE( l_listener.FireEvents( FrameEvent::ePreRender ) );
	EXPECT_TRUE( l_journal.Take().empty() );
	EXPECT_TRUE( l_listener.FireEvents( FrameEvent::ePostRender ) );
	EXPECT_EQ( ( std::vector< std::string >{ "other" } ), l_journal.Take() );

	// An event posted behind a failing one is dropped with the rest of the queue.
	FrameEventPtr l_pLate = std::make_shared< RecordingEvent >( FrameEvent::eQueueRender, "late", l_journal );
	l_listener.PostEvent( std::make_shared< PostingEvent >( FrameEvent::eQueueRender, l_journal, l_listener, l_pLate ) );
	l_listener.PostEvent( std::make_shared< RecordingEvent >( FrameEvent::eQueueRender, "fails", l_journal, false ) );
	EXPECT_FALSE( l_listener.FireEvents( FrameEvent::eQueueRender ) );
	EXPECT_EQ( ( std::vector< std::string >{ "poster", "fails" } ), l_journal.Take() );
	EXPECT_TRUE( l_listener.FireEvents( FrameEvent::eQueueRender ) );
	EXPECT_TRUE( l_journal.Take().empty() );
}

// Weak pointers watch the events without keeping them alive, so expired() tells when the listener
// has let go of its own reference.
TEST( FrameListener, FiredAndDroppedEventsAreReleased )
{
	Journal l_journal;
	std::weak_ptr< FrameEvent > l_fired;
	std::weak_ptr< FrameEvent > l_skipped;
	std::weak_ptr< FrameEvent > l_pending;
	{
		Trivet3D::FrameListener l_listener;
		{
			FrameEventPtr l_pFailing = std::make_shared< RecordingEvent >( FrameEvent::ePreRender, "fails", l_journal, false );
			FrameEventPtr l_pSkipped = std::make_shared< RecordingEvent >( FrameEvent::ePreRender, "skipped", l_journal );
			FrameEventPtr l_pPending = std::make_shared< RecordingEvent >( FrameEvent::ePostRender, "pending", l_journal );
			l_fired = l_pFailing;
			l_skipped = l_pSkipped;
			l_pending = l_pPending;
			l_listener.PostEvent( l_pFailing );
			l_listener.PostEvent( l_pSkipped );
			l_listener.PostEvent( l_pPending );
			// An empty pointer has no type to choose a queue by. Posting it must do no harm to the
			// events already queued.
			l_listener.PostEvent( FrameEventPtr() );
		}

		// The failure releases both the event that failed and the one it kept from running, but
		// not the event in the other queue.
		EXPECT_FALSE( l_listener.FireEvents( FrameEvent::ePreRender ) );
		EXPECT_TRUE( l_fired.expired() );
		EXPECT_TRUE( l_skipped.expired() );
		EXPECT_FALSE( l_pending.expired() );
	}

	// The listener's destruction drops the queued event without running it.
	EXPECT_TRUE( l_pending.expired() );
	EXPECT_EQ( ( std::vector< std::string >{ "fails" } ), l_journal.Take() );
}

// Four threads post 100 events each while this one fires, so 400 names must arrive in the end, all
// logged from this thread.
TEST( FrameListener, EventsPostedFromOtherThreadsAllRunOnTheFiringThread )
{
	Journal l_journal;
	Trivet3D::FrameListener l_listener;
	int const l_threadCount = 4;
	int const l_eventCount = 100;
	std::vector< std::thread > l_threads;

	for ( int t = 0; t < l_threadCount; ++t )
	{
		// The thread number is captured by value because the loop changes it while the threads
		// run.
		l_threads.emplace_back( [&, t]()
		{
			for ( int i = 0; i < l_eventCount; ++i )
			{
				l_listener.PostEvent( std::make_shared< RecordingEvent >( FrameEvent::eQueueRender, std::to_string( t ) + ":" + std::to_string( i ), l_journal ) );
			}
		} );
	}

	// Fire while the posters run; each event runs in exactly one firing.
	std::vector< std::string > l_run;

	for ( int l_pass = 0; l_pass < 50; ++l_pass )
	{
		// A pass that finds the queue empty also returns true, so it does not matter how far the
		// posters have got.
		EXPECT_TRUE( l_listener.FireEvents( FrameEvent::eQueueRender ) );
		std::this_thread::yield();
	}

	for ( std::thread & l_thread : l_threads )
	{
		l_thread.join();
	}

	// The passes above may end before the posters do; after the joins nothing more can arrive, and
	// this firing runs what is left.
	EXPECT_TRUE( l_listener.FireEvents( FrameEvent::eQueueRender ) );
	{
		// The block ends the lock before Take, which locks the same mutex; a std::mutex cannot be
		// locked twice by one thread.
		std::lock_guard< std::mutex > l_lock( l_journal.m_mutex );

		for ( std::thread::id const & l_id : l_journal.m_arrayThreads )
		{
			EXPECT_EQ( std::this_thread::get_id(), l_id );
		}
	}
	l_run = l_journal.Take();
	ASSERT_EQ( size_t( l_threadCount * l_eventCount ), l_run.size() );
	std::vector< int > l_next( l_threadCount, 0 );

	for ( std::string const & l_name : l_run )
	{
		// Names read thread:index, so "2:57" is event 57 of thread 2, and l_next[2] must be 57 by
		// then.
		int const l_thread = std::stoi( l_name.substr( 0, l_name.find( ':' ) ) );
		int const l_index = std::stoi( l_name.substr( l_name.find( ':' ) + 1 ) );
		// Each poster's events keep their order, none twice, none lost.
		EXPECT_EQ( l_next[l_thread], l_index ) << l_name;
		// Set from the index found rather than counted up, so one gap is reported once and not for
		// every later event.
		l_next[l_thread] = l_index + 1;
	}
}

// Unlike a follow-up posted by the running event itself, one that comes from another thread is not
// taken into the pass under way.
TEST( FrameListener, AnEventPostedDuringAFiringWaitsForTheNextOne )
{
	Journal l_journal;
	Trivet3D::FrameListener l_listener;
	std::promise< void > l_started;
	std::atomic< bool > l_bPosted{ false };

	//! Holds its firing open while another thread posts to the same queue.
	class SlowEvent : public RecordingEvent
	{
	public:
		SlowEvent( Journal & p_journal, std::promise< void > & p_started )
			: RecordingEvent( ePreRender, "slow", p_journal )
			, m_started( p_started )
		{
		}

		bool Apply()override
		{
			// Lets the poster go once the pass has begun; the sleep then gives it time to post
			// before the pass ends. A promise can be set only once, so this event must not run
			// twice.
			m_started.set_value();
			std::this_thread::sleep_for( std::chrono::milliseconds( 100 ) );
			return RecordingEvent::Apply();
		}

	private:
		std::promise< void > & m_started;
	};

	l_listener.PostEvent( std::make_shared< SlowEvent >( l_journal, l_started ) );
	std::thread l_poster( [&]()
	{
		l_started.get_future().wait();
		l_listener.PostEvent( std::make_shared< RecordingEvent >( FrameEvent::ePreRender, "posted", l_journal ) );
		// Set after PostEvent returns, so it shows that the post went through.
		l_bPosted = true;
	} );

	EXPECT_TRUE( l_listener.FireEvents( FrameEvent::ePreRender ) );
	// Joined before the second firing, so "posted" is sure to be in the queue by then.
	l_poster.join();
	EXPECT_TRUE( l_bPosted );
	EXPECT_EQ( ( std::vector< std::string >{ "slow" } ), l_journal.Take() );
	EXPECT_TRUE( l_listener.FireEvents( FrameEvent::ePreRender ) );
	EXPECT_EQ( ( std::vector< std::string >{ "posted" } ), l_journal.Take() );
}

TEST( FrameEvent, CopiesKeepTheType )
{
	Journal l_journal;
	RecordingEvent l_post( FrameEvent::ePostRender, "a", l_journal );
	RecordingEvent l_copy( l_post );
	RecordingEvent l_assigned( FrameEvent::ePreRender, "b", l_journal );
	// Assigns through the base class, because the reference member rules out assigning whole
	// recording events. Only the base part changes, and the type has to follow.
	static_cast< FrameEvent & >( l_assigned ) = l_post;
	EXPECT_EQ( FrameEvent::ePostRender, l_copy.GetType() );
	EXPECT_EQ( FrameEvent::ePostRender, l_assigned.GetType() );
}
