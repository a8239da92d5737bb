/*
 * Drives the process-wide buffer manager with fake back-end buffers that need no graphics device.
 * A buffer is added, paired with an id when initialised, and handed back through DeleteBuffer or
 * the manager's Cleanup. If it holds a GPU object it then waits in a queue until Update cleans it;
 * otherwise it is dropped at once. The fakes report clean-ups and destructions to a shared Record,
 * which the tests compare with the manager's live, queued and assigned counts. That state is
 * static, so the fixture has to drain it after each test.
 */
#include "Trivet3D/render_system/BufferManager.h"
#include "Trivet3D/render_system/IndexBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Trivet3D::Buffer3D;
using Trivet3D::IndexBuffer;
using Trivet3D::eBUFFER_MODE;
using TBufferManager = Trivet3D::BufferManager;

namespace
{
	//! What happened to the fake buffers; outlives them.
	struct Record
	{
		// Atomic because in the threaded test host threads can destroy buffers while the render
		// thread cleans others.
		std::atomic< int > m_iCleanups{ 0 };
		std::atomic< int > m_iDestroyed{ 0 };
		std::mutex m_mutex;
		// Names in the order of clean-up. Log appends under the mutex; the tests read it directly,
		// when no other thread is running.
		std::vector< std::string > m_arrayOrder;

		void Log( std::string const & p_strName )
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			m_arrayOrder.push_back( p_strName );
		}
	};

	//! A back-end buffer: Initialise "creates" the GPU object with a chosen id, Cleanup releases it.
	template< class Base >
	class FakeBuffer : public Base
	{
	public:
		FakeBuffer( std::shared_ptr< Record > p_pRecord, uint32_t p_uiId, std::string p_strName = std::string() )
			: m_pRecord( std::move( p_pRecord ) )
			, m_uiId( p_uiId )
			, m_strName( std::move( p_strName ) )
		{
		}

		~FakeBuffer()override
		{
			// Members are destroyed after this body has run, so the record is still reachable
			// here.
			++m_pRecord->m_iDestroyed;
		}

		//! The GPU object exists from here on, whether the manager accepts the id or not.
		void Initialise( eBUFFER_MODE )override
		{
			// Set before the id is offered, so a refused buffer still counts as holding a GPU
			// object that needs cleaning.
			this->m_bAssigned = true;
			m_bAccepted = TBufferManager::AssignBuffer( this, m_uiId );
		}

		void Cleanup()override
		{
			// Counted on every call, even when nothing is assigned, so a needless clean-up would
			// show in the totals.
			++m_pRecord->m_iCleanups;
			m_pRecord->Log( m_strName );

			if ( this->m_bAssigned )
			{
				// A buffer whose id was refused comes through here as well. The manager turns it
				// down because it is not the holder, which leaves the real holder's pairing alone.
				TBufferManager::UnassignBuffer( this, m_uiId );
				this->m_bAssigned = false;
			}

			Base::Cleanup();
		}

		void * Lock( unsigned int, unsigned int, unsigned int )override { return this->m_buffer; }
		void Unlock()override {}
		void Activate()override {}
		void Deactivate()override {}

		void SetId( uint32_t p_uiId ) { m_uiId = p_uiId; }
		bool IsAccepted()const { return m_bAccepted; }

	private:
		std::shared_ptr< Record > m_pRecord;
		uint32_t m_uiId;
		std::string m_strName;
		bool m_bAccepted = false;
	};

	typedef FakeBuffer< Buffer3D< float > > FloatBuffer;
	typedef FakeBuffer< IndexBuffer > FakeIndexBuffer;

	// T is the element type the manager keeps separate books for: float for the vertex fakes,
	// unsigned int for the index ones.
	template< typename T >
	void ExpectCounts( std::size_t p_live, std::size_t p_toDelete, std::size_t p_assigned )
	{
		EXPECT_EQ( TBufferManager::GetBufferCount< T >(), p_live );
		EXPECT_EQ( TBufferManager::GetToDeleteCount< T >(), p_toDelete );
		EXPECT_EQ( TBufferManager::GetAssignedCount< T >(), p_assigned );
	}
}

//! Leaves the process-wide manager empty for the next test.
class BufferManager : public ::testing::Test
{
protected:
	void TearDown()override
	{
		// Cleanup only queues buffers that hold a GPU object and Update then cleans them, so the
		// order matters: the other way round, they would still be queued at the checks below.
		TBufferManager::Cleanup();
		TBufferManager::Update();
		ExpectCounts< float >( 0, 0, 0 );
		ExpectCounts< unsigned int >( 0, 0, 0 );
	}

	std::shared_ptr< FloatBuffer > MakeFloat( uint32_t p_uiId, std::string const & p_strName = std::string() )
	{
		return std::make_shared< FloatBuffer >( m_pRecord, p_uiId, p_strName );
	}

	// Each fake holds a reference of its own, so a buffer that outlives the fixture can still
	// report its destruction.
	std::shared_ptr< Record > m_pRecord = std::make_shared< Record >();
};

TEST_F( BufferManager, LifecycleAddAssignDeleteUpdate )
{
	std::shared_ptr< FloatBuffer > l_pBuffer = MakeFloat( 7 );
	FloatBuffer * l_pRaw = l_pBuffer.get();
	ASSERT_TRUE( TBufferManager::AddBuffer( l_pBuffer ) );
	ExpectCounts< float >( 1, 0, 0 );

	l_pBuffer->Initialise( Trivet3D::eBufferStatic );
	EXPECT_TRUE( l_pBuffer->IsAccepted() );
	ExpectCounts< float >( 1, 0, 1 );
	uint32_t l_uiId = 0;
	EXPECT_TRUE( TBufferManager::GetBufferId( l_pRaw, l_uiId ) );
	EXPECT_EQ( l_uiId, 7u );
	EXPECT_EQ( TBufferManager::GetBuffer< float >( 7 ), l_pRaw );

	EXPECT_TRUE( TBufferManager::DeleteBuffer( l_pBuffer ) );
	// The pairing goes as soon as the buffer is handed back, while the GPU object waits for
	// Update.
	ExpectCounts< float >( 0, 1, 0 );
	EXPECT_EQ( TBufferManager::GetBuffer< float >( 7 ), nullptr );
	l_pBuffer.reset();
	// The manager keeps it alive until it is cleaned.
	EXPECT_EQ( m_pRecord->m_iCleanups, 0 );
	EXPECT_EQ( m_pRecord->m_iDestroyed, 0 );

	TBufferManager::Update();
	EXPECT_EQ( m_pRecord->m_iCleanups, 1 );
	// The test gave up its pointer above, so the queue held the last reference and cleaning also
	// destroys the buffer.
	EXPECT_EQ( m_pRecord->m_iDestroyed, 1 );
	ExpectCounts< float >( 0, 0, 0 );

	TBufferManager::Update();
	// The queue was emptied by the first Update, so a second one cleans nothing again.
	EXPECT_EQ( m_pRecord->m_iCleanups, 1 );
}

TEST_F( BufferManager, AddBufferRefusesDuplicatesAndEmptyPointers )
{
	std::shared_ptr< FloatBuffer > l_pUnassigned = MakeFloat( 1 );
	std::shared_ptr< FloatBuffer > l_pAssigned = MakeFloat( 2 );
	ASSERT_TRUE( TBufferManager::AddBuffer( l_pUnassigned ) );
	ASSERT_TRUE( TBufferManager::AddBuffer( l_pAssigned ) );
	l_pAssigned->Initialise( Trivet3D::eBufferStatic );

	EXPECT_FALSE( TBufferManager::AddBuffer( l_pUnassigned ) );
	EXPECT_FALSE( TBufferManager::AddBuffer( l_pAssigned ) );
	EXPECT_FALSE( TBufferManager::AddBuffer( std::shared_ptr< FloatBuffer >() ) );
	ExpectCounts< float >( 2, 0, 1 );

	// Handed back and waiting for its clean-up: not taken again.
	TBufferManager::DeleteBuffer( l_pAssigned );
	// The duplicate check covers the queue as well as the live buffers. Taking the buffer back
	// here would leave it live and due for clean-up at the same time.
	EXPECT_FALSE( TBufferManager::AddBuffer( l_pAssigned ) );
	ExpectCounts< float >( 1, 1, 0 );

	// Cleanup hands every buffer back once: one clean-up for the assigned buffer only.
	TBufferManager::Cleanup();
	TBufferManager::Update();
	EXPECT_EQ( m_pRecord->m_iCleanups, 1 );
}

TEST_F( BufferManager, AnUnassignedBufferHandedBackLeavesAtOnce )
{
	std::shared_ptr< FloatBuffer > l_pBuffer = MakeFloat( 3 );
	ASSERT_TRUE( TBufferManager::AddBuffer( l_pBuffer ) );

	EXPECT_TRUE( TBufferManager::DeleteBuffer( l_pBuffer ) );
	ExpectCounts< float >( 0, 0, 0 );
	EXPECT_FALSE( TBufferManager::HasBuffer( l_pBuffer.get() ) );
	l_pBuffer.reset();
	// Destroyed on reset without any Update, so the manager kept no reference, and there was no
	// GPU object to clean.
	EXPECT_EQ( m_pRecord->m_iDestroyed, 1 );
	EXPECT_EQ( m_pRecord->m_iCleanups, 0 );

	// Rebuilds that create fresh empty buffers do not pile up.
	for ( int i = 0; i < 20; ++i )
	{
		std::shared_ptr< FloatBuffer > l_pFresh = MakeFloat( 3 );
		ASSERT_TRUE( TBufferManager::AddBuffer( l_pFresh ) );
		TBufferManager::DeleteBuffer( l_pFresh );
	}

	ExpectCounts< float >( 0, 0, 0 );
	// One buffer from above plus the 20 from the loop.
	EXPECT_EQ( m_pRecord->m_iDestroyed, 21 );
	// Handing back a buffer that was never added is refused.
	EXPECT_FALSE( TBufferManager::DeleteBuffer( MakeFloat( 4 ) ) );
}

TEST_F( BufferManager, ReleasedGpuIdsCanBeAssignedAgain )
{
	std::shared_ptr< FloatBuffer > l_pFirst = MakeFloat( 5, "first" );
	std::shared_ptr< FloatBuffer > l_pSecond = MakeFloat( 5, "second" );
	ASSERT_TRUE( TBufferManager::AddBuffer( l_pFirst ) );
	ASSERT_TRUE( TBufferManager::AddBuffer( l_pSecond ) );
	l_pFirst->Initialise( Trivet3D::eBufferStatic );
	ASSERT_TRUE( l_pFirst->IsAccepted() );

	// The id is taken while the first holds it.
	l_pSecond->Initialise( Trivet3D::eBufferStatic );
	EXPECT_FALSE( l_pSecond->IsAccepted() );
	// Only the holder of an id can give it up.
	EXPECT_FALSE( TBufferManager::UnassignBuffer( l_pSecond.get(), 5 ) );
	EXPECT_EQ( TBufferManager::GetBuffer< float >( 5 ), l_pFirst.get() );

	// The back-end releases the first buffer's GPU object itself; GL hands the name out again.
	l_pFirst->Cleanup();
	// Both are still registered: cleaning a buffer directly frees its id but does not remove it
	// from the manager.
	ExpectCounts< float >( 2, 0, 0 );
	l_pSecond->Initialise( Trivet3D::eBufferStatic );
	EXPECT_TRUE( l_pSecond->IsAccepted() );
	l_pFirst->SetId( 6 );
	l_pFirst->Initialise( Trivet3D::eBufferStatic );
	EXPECT_TRUE( l_pFirst->IsAccepted() );
	ExpectCounts< float >( 2, 0, 2 );

	TBufferManager::DeleteBuffer( l_pSecond );
	TBufferManager::Update();
	// "first" comes from the direct Cleanup call and "second" from Update. The first buffer's new
	// object, with id 6, is still in use and so is not logged again.
	EXPECT_EQ( m_pRecord->m_arrayOrder, ( std::vector< std::string >{ "first", "second" } ) );
	ExpectCounts< float >( 1, 0, 1 );
}

TEST_F( BufferManager, AssignBufferPairsRegisteredBuffersOnly )
{
	std::shared_ptr< FloatBuffer > l_pBuffer = MakeFloat( 8 );
	// Calls the manager directly instead of going through Initialise, so the buffer's own assigned
	// flag stays false throughout.
	EXPECT_FALSE( TBufferManager::AssignBuffer( l_pBuffer.get(), 8 ) );
	ASSERT_TRUE( TBufferManager::AddBuffer( l_pBuffer ) );
	EXPECT_TRUE( TBufferManager::AssignBuffer( l_pBuffer.get(), 8 ) );
	// An id that is in use is refused even to the buffer already holding it.
	EXPECT_FALSE( TBufferManager::AssignBuffer( l_pBuffer.get(), 8 ) );

	// A new GPU object replaces the old pairing.
	EXPECT_TRUE( TBufferManager::AssignBuffer( l_pBuffer.get(), 9 ) );
	EXPECT_EQ( TBufferManager::GetBuffer< float >( 8 ), nullptr );
	EXPECT_EQ( TBufferManager::GetBuffer< float >( 9 ), l_pBuffer.get() );
	ExpectCounts< float >( 1, 0, 1 );

	// Ids are per element type.
	std::shared_ptr< FakeIndexBuffer > l_pIndices = std::make_shared< FakeIndexBuffer >( m_pRecord, 9 );
	ASSERT_TRUE( TBufferManager::AddBuffer( l_pIndices ) );
	l_pIndices->Initialise( Trivet3D::eBufferStatic );
	EXPECT_TRUE( l_pIndices->IsAccepted() );
	ExpectCounts< unsigned int >( 1, 0, 1 );
}

TEST_F( BufferManager, AGpuObjectWhoseIdWasRefusedIsStillCleaned )
{
	std::shared_ptr< FloatBuffer > l_pHolder = MakeFloat( 11, "holder" );
	std::shared_ptr< FloatBuffer > l_pRefused = MakeFloat( 11, "refused" );
	TBufferManager::AddBuffer( l_pHolder );
	TBufferManager::AddBuffer( l_pRefused );
	l_pHolder->Initialise( Trivet3D::eBufferStatic );
	l_pRefused->Initialise( Trivet3D::eBufferStatic );
	ASSERT_FALSE( l_pRefused->IsAccepted() );
	// Refused by the manager, yet flagged as assigned, because Initialise sets the flag first.
	ASSERT_TRUE( l_pRefused->IsAssigned() );

	TBufferManager::DeleteBuffer( l_pRefused );
	// It is queued because of that flag, though it has no pairing. The one assigned entry belongs
	// to the holder.
	ExpectCounts< float >( 1, 1, 1 );
	TBufferManager::Update();
	EXPECT_EQ( m_pRecord->m_arrayOrder, ( std::vector< std::string >{ "refused" } ) );
	// The holder's pairing is untouched.
	EXPECT_EQ( TBufferManager::GetBuffer< float >( 11 ), l_pHolder.get() );
}

TEST_F( BufferManager, CleanupQueuesTheAssignedAndReleasesTheOthers )
{
	std::vector< std::shared_ptr< FloatBuffer > > l_arrayBuffers;

	for ( uint32_t i = 0; i < 5; ++i )
	{
		l_arrayBuffers.push_back( MakeFloat( 20 + i, "buffer" + std::to_string( i ) ) );
		ASSERT_TRUE( TBufferManager::AddBuffer( l_arrayBuffers.back() ) );

		// Buffers 0, 2 and 4 get a GPU object; 1 and 3 stay empty.
		if ( i % 2 == 0 )
		{
			l_arrayBuffers.back()->Initialise( Trivet3D::eBufferStatic );
		}
	}

	ExpectCounts< float >( 5, 0, 3 );
	// Leaves the manager as the only owner, so the destruction counts below show when it lets go.
	l_arrayBuffers.clear();

	TBufferManager::Cleanup();
	ExpectCounts< float >( 0, 3, 0 );
	// Buffers 1 and 3 have nothing to clean and go at once; the other three wait for Update.
	EXPECT_EQ( m_pRecord->m_iDestroyed, 2 );
	EXPECT_EQ( m_pRecord->m_iCleanups, 0 );

	TBufferManager::Update();
	// Clean-up follows the order in which the buffers were added.
	EXPECT_EQ( m_pRecord->m_arrayOrder, ( std::vector< std::string >{ "buffer0", "buffer2", "buffer4" } ) );
	EXPECT_EQ( m_pRecord->m_iDestroyed, 5 );
	ExpectCounts< float >( 0, 0, 0 );
}

TEST_F( BufferManager, UpdateCleansFloatBuffersBeforeIndexBuffers )
{
	std::shared_ptr< FakeIndexBuffer > l_pIndices = std::make_shared< FakeIndexBuffer >( m_pRecord, 1, "indices" );
	std::shared_ptr< FloatBuffer > l_pVertices = MakeFloat( 1, "vertices" );
	TBufferManager::AddBuffer( l_pIndices );
	TBufferManager::AddBuffer( l_pVertices );
	l_pIndices->Initialise( Trivet3D::eBufferStatic );
	l_pVertices->Initialise( Trivet3D::eBufferStatic );
	// The index buffer is handed back first and still cleaned last, so the order goes by type and
	// not by time of arrival.
	TBufferManager::DeleteBuffer( l_pIndices );
	TBufferManager::DeleteBuffer( l_pVertices );

	TBufferManager::Update();
	EXPECT_EQ( m_pRecord->m_arrayOrder, ( std::vector< std::string >{ "vertices", "indices" } ) );
}

TEST_F( BufferManager, HostThreadsAddAndHandBackWhileTheRenderThreadUpdates )
{
	constexpr int l_iThreads = 4;
	constexpr int l_iPerThread = 300;
	std::atomic< int > l_iRunning{ l_iThreads };
	std::atomic< int > l_iAssigned{ 0 };
	std::vector< std::thread > l_arrayHosts;

	for ( int t = 0; t < l_iThreads; ++t )
	{
		l_arrayHosts.emplace_back( [&, t]()
		{
			std::vector< std::shared_ptr< FloatBuffer > > l_arrayKept;

			for ( int i = 0; i < l_iPerThread; ++i )
			{
				// Each thread has its own range of 300 ids, from 1000 to 2199 over all four, so no
				// assignment is refused because of a clash.
				std::shared_ptr< FloatBuffer > l_pBuffer = MakeFloat( uint32_t( 1000 + t * l_iPerThread + i ) );

				if ( !TBufferManager::AddBuffer( l_pBuffer ) )
				{
					ADD_FAILURE() << "AddBuffer refused a new buffer";
					continue;
				}

				// Indices divisible by three stay without a GPU object, so both ways of leaving
				// the manager are exercised.
				if ( i % 3 != 0 )
				{
					l_pBuffer->Initialise( Trivet3D::eBufferStatic );
					l_iAssigned += l_pBuffer->IsAccepted() ? 1 : 0;
				}

				// Some are handed back at once, the others a little later.
				if ( i % 2 == 0 )
				{
					// The render thread may clean the buffer while this thread still holds a
					// pointer to it, in which case it is destroyed here and not in Update.
					TBufferManager::DeleteBuffer( l_pBuffer );
				}
				else
				{
					l_arrayKept.push_back( l_pBuffer );
				}

				// Keeps up to eight buffers alive and hands back the oldest, so additions and
				// removals overlap between threads.
				if ( l_arrayKept.size() > 8 )
				{
					TBufferManager::DeleteBuffer( l_arrayKept.front() );
					l_arrayKept.erase( l_arrayKept.begin() );
				}
			}

			for ( std::shared_ptr< FloatBuffer > const & l_pBuffer : l_arrayKept )
			{
				TBufferManager::DeleteBuffer( l_pBuffer );
			}

			// Comes after the last hand-back, so the render loop keeps updating for as long as any
			// host can still queue buffers.
			--l_iRunning;
		} );
	}

	std::thread l_render( [&]()
	{
		while ( l_iRunning > 0 )
		{
			TBufferManager::Update();
			// The result is not used; the call only reads the manager's state while the hosts are
			// changing it.
			TBufferManager::GetBufferCount< float >();
			std::this_thread::yield();
		}
	} );

	for ( std::thread & l_thread : l_arrayHosts )
	{
		l_thread.join();
	}

	l_render.join();
	// The render loop can end between the last hand-back and its next Update, so this final pass
	// empties whatever is still queued.
	TBufferManager::Update();

	// Of the indices 0 to 299, ( 300 + 2 ) / 3 = 100 are divisible by three and skipped, which
	// leaves 200 per thread and 800 in all.
	int const l_iExpectedAssigned = l_iThreads * ( l_iPerThread - ( l_iPerThread + 2 ) / 3 );
	EXPECT_EQ( l_iAssigned, l_iExpectedAssigned );
	// Every buffer that held a GPU object was cleaned exactly once, and every buffer is gone.
	EXPECT_EQ( m_pRecord->m_iCleanups, l_iExpectedAssigned );
	// All 4 * 300 = 1200 buffers, including the 400 that had no GPU object.
	EXPECT_EQ( m_pRecord->m_iDestroyed, l_iThreads * l_iPerThread );
	ExpectCounts< float >( 0, 0, 0 );
}
