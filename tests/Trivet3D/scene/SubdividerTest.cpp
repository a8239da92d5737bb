#include "Trivet3D/main/FrameTarget.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/scene/Cube.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/IdPoint.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/PnTrianglesDivider.h"
#include "Trivet3D/scene/SmoothingGroup.h"
#include "Trivet3D/scene/Subdivider.h"
#include "Trivet3D/scene/SubdivisionFrameEvent.h"
#include "Trivet3D/scene/Submesh.h"
#include "Trivet3D/scene/Vertex.h"

#include "support/LogCapture.h"
#include "support/RecordingBackend.h"

#include "trivetutils/MathConstants.h"
#include "trivetutils/ScopedLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using Trivet3D::Face;
using Trivet3D::FrameEvent;
using Trivet3D::Submesh;
typedef Trivet::Math::Point< float, 3 > P3;
typedef Trivet::Math::Point< float, 2 > P2;

namespace
{
	//! A gate a thread waits at until another opens it.
	class Gate
	{
	public:
		void Open()
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			m_bOpen = true;
			m_condition.notify_all();
		}

		void Pass()
		{
			std::unique_lock< std::mutex > l_lock( m_mutex );
			m_bReached = true;
			m_condition.notify_all();
			m_condition.wait( l_lock, [this]() { return m_bOpen; } );
		}

		//! Waits until a thread stands at the gate (or has passed it).
		bool WaitReached()
		{
			std::unique_lock< std::mutex > l_lock( m_mutex );
			return m_condition.wait_for( l_lock, std::chrono::seconds( 30 ), [this]() { return m_bReached; } );
		}

	private:
		std::mutex m_mutex;
		std::condition_variable m_condition;
		bool m_bOpen = false;
		bool m_bReached = false;
	};

	//! A divider as a plug-in would write one: its pass is a function of the test, and its own members
	//! are released by its Cleanup.
	class TestDivider : public Trivet3D::Subdivider
	{
	public:
		explicit TestDivider( std::shared_ptr< Submesh > const & p_pSubmesh )
			: Subdivider( p_pSubmesh )
		{
		}

		explicit TestDivider( Submesh * p_pSubmesh )
			: Subdivider( p_pSubmesh )
		{
		}

		~TestDivider()override
		{
			TestDivider::Cleanup();

			if ( m_pDestroyed )
			{
				m_pDestroyed->set_value();
			}
		}

		void Cleanup()override
		{
			Subdivider::Cleanup();
			m_arrayOwn.clear();
		}

		using Subdivider::_computeCenterFrom;
		using Subdivider::_setTextCoords;
		using Subdivider::_switchBuffers;

		void LockForTest() { m_mutex.Lock(); }
		void UnlockForTest() { m_mutex.Unlock(); }

	public:
		std::function< void( TestDivider & ) > m_pass;
		std::atomic< int > m_iRuns{ 0 };
		std::atomic< bool > m_bPassEnded{ false };
		std::promise< void > * m_pDestroyed = nullptr;
		std::vector< int > m_arrayOwn{ 1, 2, 3 };

	private:
		void _subdivide()override
		{
			++m_iRuns;
			// What the worker touches of its own must still be there.
			EXPECT_EQ( 3u, m_arrayOwn.size() );

			if ( m_pass )
			{
				m_pass( *this );
			}

			m_bPassEnded = true;
		}
	};

	struct EndSignal
	{
		std::promise< void > m_promise;
		std::atomic< int > m_iCalls{ 0 };
		std::thread::id m_threadId;

		static void Called( void * p_pArg, Trivet3D::Subdivider * )
		{
			EndSignal * l_pThis = static_cast< EndSignal * >( p_pArg );
			l_pThis->m_threadId = std::this_thread::get_id();

			if ( ++l_pThis->m_iCalls == 1 )
			{
				l_pThis->m_promise.set_value();
			}
		}

		bool Wait()
		{
			return m_promise.get_future().wait_for( std::chrono::seconds( 30 ) ) == std::future_status::ready;
		}
	};

	class Subdivider : public ::testing::Test
	{
	protected:
		void SetUp()override
		{
			m_pRoot = std::make_unique< TrivetTest::RecordingRoot >();
			m_pMesh = std::make_shared< Trivet3D::Mesh >( nullptr, "M" );
			m_pSubmesh = m_pMesh->CreateSubmesh( 1 );
			m_pSubmesh->AddPoint( 0.0f, 0.0f, 0.0f );
			m_pSubmesh->AddPoint( 1.0f, 0.0f, 0.0f );
			m_pSubmesh->AddPoint( 0.0f, 1.0f, 0.0f );
			m_pSubmesh->AddFace( 0, 1, 2, 0 )->SetTextureCoords( P2( 0.0f, 0.0f ), P2( 1.0f, 0.0f ), P2( 0.0f, 1.0f ) );
			m_pRoot->Log().Clear();
		}

		void TearDown()override
		{
			m_pSubmesh.reset();
			m_pMesh.reset();
			m_pRoot.reset();
		}

		size_t Initialisations()const
		{
			return m_pRoot->Log().Count( "SubmeshRenderer::Initialise" );
		}

		void FireQueue()
		{
			m_pRoot->GetRoot().FireEvents( FrameEvent::eQueueRender );
		}

		bool Logged( std::string const & p_strMessage )const
		{
			for ( std::string const & l_strLine : m_log.Messages() )
			{
				if ( l_strLine == p_strMessage )
				{
					return true;
				}
			}

			return false;
		}

		//! A pass that splits every face of the working groups into four at the edge midpoints.
		static void MidpointPass( TestDivider & p_divider )
		{
			for ( uint32_t g = 0; g < p_divider.GetNbSmoothGroups(); ++g )
			{
				auto l_faces = p_divider.GetSmoothGroup( g )->GetFaces();
				p_divider.GetSmoothGroup( g )->ClearFaces();

				for ( auto const & l_pFace : l_faces )
				{
					Face const & l_face = *l_pFace;
					auto l_a = p_divider.GetPoint( l_face.GetVertex( 0 ).GetIndex() );
					auto l_b = p_divider.GetPoint( l_face.GetVertex( 1 ).GetIndex() );
					auto l_c = p_divider.GetPoint( l_face.GetVertex( 2 ).GetIndex() );
					auto l_ab = p_divider.AddPoint( ( P3( *l_a ) + P3( *l_b ) ) * 0.5f );
					auto l_bc = p_divider.AddPoint( ( P3( *l_b ) + P3( *l_c ) ) * 0.5f );
					auto l_ca = p_divider.AddPoint( ( P3( *l_a ) + P3( *l_c ) ) * 0.5f );
					p_divider._setTextCoords( l_pFace, l_a, l_b, l_c, l_ab, l_bc, l_ca, g );
				}
			}
		}

	protected:
		TrivetTest::LogCapture m_log;
		std::unique_ptr< TrivetTest::RecordingRoot > m_pRoot;
		std::shared_ptr< Trivet3D::Mesh > m_pMesh;
		std::shared_ptr< Submesh > m_pSubmesh;
	};
}

// The working lists share the submesh's objects; added points stay private until the hand-back.
TEST_F( Subdivider, WorkingLists )
{
	TestDivider l_divider( m_pSubmesh );
	l_divider.Initialise();
	EXPECT_EQ( 3u, l_divider.GetNbPoints() );
	EXPECT_EQ( m_pSubmesh->GetPoint( 1 ), l_divider.GetPoint( 1 ) );
	EXPECT_FALSE( l_divider.GetPoint( 3 ) );
	EXPECT_EQ( m_pSubmesh->GetSmoothGroup( 0 ), l_divider.GetSmoothGroup( 0 ) );
	EXPECT_FALSE( l_divider.GetSmoothGroup( 1 ) );

	EXPECT_EQ( 3u, l_divider.AddPoint( 5.0f, 6.0f, 7.0f )->GetIndex() );
	float const l_coords[3] = { 1.0f, 1.0f, 0.0f };
	auto l_pPoint = l_divider.AddPoint( l_coords );
	EXPECT_EQ( 4u, l_pPoint->GetIndex() );
	EXPECT_EQ( P3( 1.0f, 1.0f, 0.0f ), P3( *l_pPoint ) );
	EXPECT_EQ( 5u, l_divider.AddPoint( P3( 0.0f, 0.0f, 0.0f ) )->GetIndex() );
	EXPECT_EQ( 3u, m_pSubmesh->GetNbPoints() );

	std::shared_ptr< Face > l_pFace = l_divider.AddFace( 1, 4, 2, 0 );
	ASSERT_TRUE( l_pFace );
	EXPECT_EQ( 4u, l_pFace->GetVertex( 1 ).GetIndex() );
	EXPECT_EQ( P3( 1.0f, 1.0f, 0.0f ), l_pFace->GetVertex( 1 ).GetCoords() );
	// The group is the submesh's own.
	EXPECT_EQ( 2u, m_pSubmesh->GetSmoothGroup( 0 )->GetNbFaces() );
	EXPECT_FALSE( l_divider.AddFace( 1, 6, 2, 0 ) );
	EXPECT_FALSE( l_divider.AddFace( 1, 4, 2, 1 ) );
	EXPECT_EQ( 2u, m_pSubmesh->GetSmoothGroup( 0 )->GetNbFaces() );

	l_divider._switchBuffers();
	EXPECT_EQ( 6u, m_pSubmesh->GetNbPoints() );
}

// The first point closer than the float epsilon on every coordinate; exactly the epsilon apart is different.
TEST_F( Subdivider, IsInMyPoints )
{
	float const l_fEpsilon = Trivet::Math::Epsilon;
	TestDivider l_divider( m_pSubmesh );
	Trivet3D::PnTrianglesDivider l_pnDivider( m_pSubmesh );
	l_divider.Initialise();
	l_pnDivider.Initialise();

	for ( Trivet3D::Subdivider * l_pDivider : { static_cast< Trivet3D::Subdivider * >( &l_divider ), static_cast< Trivet3D::Subdivider * >( &l_pnDivider ) } )
	{
		l_pDivider->AddPoint( 1.0f, 0.0f, 0.0f );
		EXPECT_EQ( 1, l_pDivider->IsInMyPoints( P3( 1.0f, 0.0f, 0.0f ) ) );
		EXPECT_EQ( 0, l_pDivider->IsInMyPoints( P3( 0.0f, l_fEpsilon * 0.5f, 0.0f ) ) );
		EXPECT_EQ( -1, l_pDivider->IsInMyPoints( P3( 0.0f, l_fEpsilon, 0.0f ) ) );
		EXPECT_EQ( -1, l_pDivider->IsInMyPoints( P3( 0.0f, 0.0f, -l_fEpsilon ) ) );
		EXPECT_EQ( -1, l_pDivider->IsInMyPoints( P3( 0.5f, 0.5f, 0.0f ) ) );
	}
}

// The four faces replacing one, their corners and texture coordinates.
TEST_F( Subdivider, SetTextCoords )
{
	TestDivider l_divider( m_pSubmesh );
	l_divider.Initialise();
	std::shared_ptr< Face > l_pFace = m_pSubmesh->GetSmoothGroup( 0 )->GetFace( 0 );
	auto l_ab = l_divider.AddPoint( 0.5f, 0.0f, 0.0f );
	auto l_bc = l_divider.AddPoint( 0.5f, 0.5f, 0.0f );
	auto l_ca = l_divider.AddPoint( 0.0f, 0.5f, 0.0f );
	l_divider._setTextCoords( l_pFace, l_divider.GetPoint( 0 ), l_divider.GetPoint( 1 ), l_divider.GetPoint( 2 ), l_ab, l_bc, l_ca, 0 );

	auto const & l_faces = m_pSubmesh->GetSmoothGroup( 0 )->GetFaces();
	ASSERT_EQ( 5u, l_faces.size() );
	EXPECT_EQ( l_pFace, l_faces[0] );
	uint32_t const l_indices[4][3] = { { 0, 3, 5 }, { 1, 4, 3 }, { 2, 5, 4 }, { 3, 4, 5 } };
	float const l_uvs[4][3][2] =
	{
		{ { 0.0f, 0.0f }, { 0.5f, 0.0f }, { 0.0f, 0.5f } },
		{ { 1.0f, 0.0f }, { 0.5f, 0.5f }, { 0.5f, 0.0f } },
		{ { 0.0f, 1.0f }, { 0.0f, 0.5f }, { 0.5f, 0.5f } },
		{ { 0.5f, 0.0f }, { 0.5f, 0.5f }, { 0.0f, 0.5f } },
	};

	for ( uint32_t n = 0; n < 4; ++n )
	{
		for ( uint32_t k = 0; k < 3; ++k )
		{
			SCOPED_TRACE( std::to_string( n ) + ", corner " + std::to_string( k ) );
			Trivet3D::Vertex const & l_vertex = static_cast< Face const & >( *l_faces[n + 1] ).GetVertex( k );
			EXPECT_EQ( l_indices[n][k], l_vertex.GetIndex() );
			EXPECT_EQ( P2( l_uvs[n][k][0], l_uvs[n][k][1] ), l_vertex.GetTexCoord() );
		}
	}

	// The Vertex form reads the indices from the vertices.
	Trivet3D::Vertex l_vab( 0.5f, 0.0f, 0.0f, 3 );
	Trivet3D::Vertex l_vbc( 0.5f, 0.5f, 0.0f, 4 );
	Trivet3D::Vertex l_vca( 0.0f, 0.5f, 0.0f, 5 );
	Face const & l_face = *l_pFace;
	l_divider._setTextCoords( l_pFace, l_face.GetVertex( 0 ), l_face.GetVertex( 1 ), l_face.GetVertex( 2 ), l_vab, l_vbc, l_vca, 0 );
	ASSERT_EQ( 9u, l_faces.size() );
	EXPECT_EQ( 5u, static_cast< Face const & >( *l_faces[8] ).GetVertex( 2 ).GetIndex() );
}

TEST_F( Subdivider, ComputeCenterFrom )
{
	TestDivider l_divider( m_pSubmesh );
	// Planes (a, d, e), (b, e, f), (c, f, d): x = 1, y = 2 and z = 3.
	P3 const l_a( 1.0f, 5.0f, 7.0f );
	P3 const l_b( 4.0f, 2.0f, -1.0f );
	P3 const l_c( 0.0f, 8.0f, 3.0f );
	P3 const l_d( 1.0f, 2.0f, 3.0f );
	P3 const l_e( 1.0f, 2.0f, 9.0f );
	P3 const l_f( 6.0f, 2.0f, 3.0f );
	P3 const l_center = l_divider._computeCenterFrom( l_a, l_b, l_c, l_d, l_e, l_f );
	EXPECT_NEAR( 1.0f, l_center[0], 1e-5f );
	EXPECT_NEAR( 2.0f, l_center[1], 1e-5f );
	EXPECT_NEAR( 3.0f, l_center[2], 1e-5f );
	// Two parallel planes: no single point.
	EXPECT_EQ( P3( 0.0f, 0.0f, 0.0f ), l_divider._computeCenterFrom( l_a, P3( 5.0f, 3.0f, 1.0f ), l_c, l_d, l_e, P3( 1.0f, 2.0f, 3.0f ) ) );

	// Four points: positions and normals; the normal lines of two points of a circle meet at its centre.
	P3 const l_arc = l_divider._computeCenterFrom( P3( 3.0f, 1.0f, 0.0f ), P3( 1.0f, 3.0f, 0.0f ), P3( 1.0f, 0.0f, 0.0f ), P3( 0.0f, 1.0f, 0.0f ) );
	EXPECT_NEAR( 1.0f, l_arc[0], 1e-5f );
	EXPECT_NEAR( 1.0f, l_arc[1], 1e-5f );
	EXPECT_NEAR( 0.0f, l_arc[2], 1e-5f );
	// Parallel normals: the midpoint of the positions.
	EXPECT_EQ( P3( 2.0f, 2.0f, 0.0f ), l_divider._computeCenterFrom( P3( 3.0f, 1.0f, 0.0f ), P3( 1.0f, 3.0f, 0.0f ), P3( 0.0f, 0.0f, 1.0f ), P3( 0.0f, 0.0f, 2.0f ) ) );
}

// A direct run rebuilds at once when asked to, and not otherwise; StartThread and Cleanup leave it alone.
TEST_F( Subdivider, DirectRun )
{
	for ( bool l_bGenerate : { false, true } )
	{
		SCOPED_TRACE( l_bGenerate );
		m_pRoot->Log().Clear();
		std::shared_ptr< TestDivider > l_pDivider = std::make_shared< TestDivider >( m_pSubmesh );
		l_pDivider->m_pass = &Subdivider::MidpointPass;
		l_pDivider->Subdivide( P3( 0.0f, 0.0f, 0.0f ), l_bGenerate, false );
		EXPECT_EQ( 1, l_pDivider->m_iRuns );
		EXPECT_FALSE( l_pDivider->IsThreaded() );
		EXPECT_EQ( l_bGenerate ? 1u : 0u, Initialisations() );
		EXPECT_NEAR( l_bGenerate ? 1.0f : 0.0f, m_pSubmesh->GetSmoothGroup( 0 )->GetFace( 0 )->GetFlatNormal().GetLength(), 1e-6f );
		l_pDivider->StartThread();
		l_pDivider->Cleanup();
		EXPECT_FALSE( l_pDivider->GetSubmesh() );
		EXPECT_EQ( 0u, l_pDivider->GetNbPoints() );
		// After Cleanup there is nothing to divide.
		l_pDivider->Subdivide( P3( 0.0f, 0.0f, 0.0f ), l_bGenerate, false );
		EXPECT_EQ( 1, l_pDivider->m_iRuns );
		EXPECT_TRUE( Logged( "***ERROR*** Subdivider :: Subdivide - No submesh to divide" ) );
		FireQueue();
		EXPECT_EQ( l_bGenerate ? 1u : 0u, Initialisations() );
	}

	EXPECT_EQ( 16u, m_pSubmesh->GetNbFaces() );
	EXPECT_EQ( 3u + 3u + 12u, m_pSubmesh->GetNbPoints() );
}

// Threaded with buffer generation: exactly one queue-render event, applied by whoever fires the queue;
// without it, no event, and the thread-end function is called either way, on the worker.
TEST_F( Subdivider, ThreadedRun )
{
	for ( bool l_bGenerate : { true, false } )
	{
		SCOPED_TRACE( l_bGenerate );
		m_pRoot->Log().Clear();
		std::shared_ptr< TestDivider > l_pDivider = std::make_shared< TestDivider >( m_pSubmesh );
		l_pDivider->m_pass = &Subdivider::MidpointPass;
		EndSignal l_end;
		int l_iApplied = 0;
		std::thread::id l_appliedOn;
		l_pDivider->SetThreadEndFunction( &EndSignal::Called, &l_end );
		l_pDivider->SetEventAppliedFunction( [&l_iApplied, &l_appliedOn]() { ++l_iApplied; l_appliedOn = std::this_thread::get_id(); } );
		l_pDivider->Subdivide( P3( 0.0f, 0.0f, 0.0f ), l_bGenerate, true );
		ASSERT_TRUE( l_end.Wait() );
		l_pDivider->WaitForThread();
		EXPECT_NE( std::this_thread::get_id(), l_end.m_threadId );
		EXPECT_EQ( 1, l_end.m_iCalls );
		EXPECT_TRUE( l_pDivider->IsThreaded() );
		EXPECT_EQ( 0u, Initialisations() );
		EXPECT_EQ( 0.0f, m_pSubmesh->GetSmoothGroup( 0 )->GetFace( 0 )->GetFlatNormal().GetLength() );
		FireQueue();
		FireQueue();
		EXPECT_EQ( l_bGenerate ? 1u : 0u, Initialisations() );
		EXPECT_EQ( l_bGenerate ? 1 : 0, l_iApplied );

		if ( l_bGenerate )
		{
			EXPECT_EQ( std::this_thread::get_id(), l_appliedOn );
			EXPECT_NEAR( 1.0f, m_pSubmesh->GetSmoothGroup( 0 )->GetFace( 0 )->GetFlatNormal().GetLength(), 1e-6f );
		}

		// Let go of the worker: it is waited for, not joined, from then on.
		l_pDivider->StartThread();
		l_pDivider->WaitForThread();
	}
}

// A divider made from a plain pointer, as a plug-in's CreateDivider makes one, still finds the submesh's
// shared owner and has its buffers rebuilt on the render thread.
TEST_F( Subdivider, ThreadedRunFromAPlainPointerRebuildsTheBuffers )
{
	m_pRoot->Log().Clear();
	std::shared_ptr< TestDivider > l_pDivider = std::make_shared< TestDivider >( m_pSubmesh.get() );
	l_pDivider->m_pass = &Subdivider::MidpointPass;
	EndSignal l_end;
	l_pDivider->SetThreadEndFunction( &EndSignal::Called, &l_end );
	l_pDivider->Subdivide( P3( 0.0f, 0.0f, 0.0f ), true, true );
	ASSERT_TRUE( l_end.Wait() );
	l_pDivider->WaitForThread();
	FireQueue();
	FireQueue();
	EXPECT_EQ( 1u, Initialisations() );
	l_pDivider->StartThread();
	l_pDivider->WaitForThread();
}

// The subdivider and the submesh dropped while the worker runs: the worker keeps both until its run is
// over, the subdivider ends on the worker, and the event does nothing once the submesh has gone.
TEST_F( Subdivider, DroppedBeforeTheEventRuns )
{
	Gate l_gate;
	std::promise< void > l_destroyed;
	std::future< void > l_destroyedFuture = l_destroyed.get_future();
	EndSignal l_end;
	int l_iApplied = 0;
	{
		std::shared_ptr< TestDivider > l_pDivider = std::make_shared< TestDivider >( m_pSubmesh );
		l_pDivider->m_pDestroyed = &l_destroyed;
		l_pDivider->m_pass = [&l_gate]( TestDivider & p_divider )
		{
			l_gate.Pass();
			MidpointPass( p_divider );
		};
		l_pDivider->SetThreadEndFunction( &EndSignal::Called, &l_end );
		l_pDivider->SetEventAppliedFunction( [&l_iApplied]() { ++l_iApplied; } );
		m_pSubmesh->Subdivide( l_pDivider, nullptr, true, true );
		ASSERT_TRUE( l_gate.WaitReached() );
	}
	std::weak_ptr< Submesh > l_pWeakSubmesh = m_pSubmesh;
	m_pSubmesh.reset();
	m_pMesh.reset();
	// The worker holds the submesh for its run.
	EXPECT_FALSE( l_pWeakSubmesh.expired() );
	l_gate.Open();
	ASSERT_TRUE( l_end.Wait() );
	ASSERT_EQ( std::future_status::ready, l_destroyedFuture.wait_for( std::chrono::seconds( 30 ) ) );
	// The rest of the subdivider's destruction, on the worker.
	std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
	EXPECT_TRUE( l_pWeakSubmesh.expired() );
	FireQueue();
	EXPECT_EQ( 0, l_iApplied );
	EXPECT_EQ( 0u, Initialisations() );
}

// The submesh gone before the worker starts: nothing is divided, no event, the thread-end function runs.
TEST_F( Subdivider, SubmeshGoneBeforeTheRun )
{
	std::shared_ptr< TestDivider > l_pDivider = std::make_shared< TestDivider >( m_pSubmesh );
	l_pDivider->m_pass = &Subdivider::MidpointPass;
	EndSignal l_end;
	l_pDivider->SetThreadEndFunction( &EndSignal::Called, &l_end );
	// The worker waits for the lock while the submesh goes.
	l_pDivider->LockForTest();
	l_pDivider->Subdivide( P3( 0.0f, 0.0f, 0.0f ), true, true );
	m_pSubmesh.reset();
	m_pMesh.reset();
	l_pDivider->UnlockForTest();
	ASSERT_TRUE( l_end.Wait() );
	l_pDivider->WaitForThread();
	EXPECT_EQ( 0, l_pDivider->m_iRuns );
	EXPECT_TRUE( Logged( "***WARNING*** Subdivider :: Subdivide - The submesh has gone, nothing is divided" ) );
	FireQueue();
	EXPECT_EQ( 0u, Initialisations() );
	// A new run is refused: the plain pointer would dangle.
	l_pDivider->Subdivide( P3( 0.0f, 0.0f, 0.0f ), true, false );
	EXPECT_EQ( 0, l_pDivider->m_iRuns );
	EXPECT_TRUE( Logged( "***ERROR*** Subdivider :: Subdivide - The submesh has gone" ) );
}

// A threaded run whose frame event cannot be posted (the submesh has no shared owner) gives the lists back on
// the worker: the division is not lost, and the submesh is free again.
TEST_F( Subdivider, ThreadedRunWithoutItsEventGivesTheListsBack )
{
	Submesh l_submesh( 1 );
	l_submesh.AddPoint( 0.0f, 0.0f, 0.0f );
	l_submesh.AddPoint( 1.0f, 0.0f, 0.0f );
	l_submesh.AddPoint( 0.0f, 1.0f, 0.0f );
	ASSERT_TRUE( l_submesh.AddFace( 0, 1, 2, 0 ) );
	std::shared_ptr< TestDivider > l_pDivider = std::make_shared< TestDivider >( &l_submesh );
	l_pDivider->m_pass = &Subdivider::MidpointPass;
	l_pDivider->Subdivide( P3( 0.0f, 0.0f, 0.0f ), true, true );
	l_pDivider->WaitForThread();
	EXPECT_TRUE( Logged( "***WARNING*** Subdivider :: Subdivide - The submesh is not held by a shared pointer, its buffers are not rebuilt" ) );
	EXPECT_EQ( 4u, l_submesh.GetNbFaces() );
	EXPECT_EQ( 6u, l_submesh.GetNbPoints() );
	EXPECT_FALSE( l_submesh.IsDividing() );
	FireQueue();
	EXPECT_EQ( 0u, Initialisations() );
	l_pDivider->Cleanup();
}

// Destroying or cleaning up a divider that is not held by a shared pointer waits for its worker, which
// never runs on a half-destroyed divider.
TEST_F( Subdivider, DestroyAndCleanupWaitForTheWorker )
{
	for ( bool l_bDestroy : { true, false } )
	{
		SCOPED_TRACE( l_bDestroy ? "destroy" : "cleanup" );
		Gate l_gate;
		std::atomic< bool > l_bPassDone{ false };
		std::unique_ptr< TestDivider > l_pDivider = std::make_unique< TestDivider >( m_pSubmesh.get() );
		l_pDivider->m_pass = [&l_gate, &l_bPassDone]( TestDivider & p_divider )
		{
			l_gate.Pass();
			std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
			MidpointPass( p_divider );
			l_bPassDone = true;
		};
		l_pDivider->Subdivide( P3( 0.0f, 0.0f, 0.0f ), false, true );
		ASSERT_TRUE( l_gate.WaitReached() );
		std::thread l_opener( [&l_gate]()
		{
			std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
			l_gate.Open();
		} );

		if ( l_bDestroy )
		{
			l_pDivider.reset();
			EXPECT_TRUE( l_bPassDone );
		}
		else
		{
			l_pDivider->Cleanup();
			EXPECT_TRUE( l_bPassDone );
			EXPECT_FALSE( l_pDivider->GetSubmesh() );
			EXPECT_TRUE( l_pDivider->m_arrayOwn.empty() );
		}

		l_opener.join();
	}

	// Both passes ran to their end: the faces were split twice.
	EXPECT_EQ( 16u, m_pSubmesh->GetNbFaces() );
}

// An exception in the pass is caught on the worker: logged, no event, the thread-end function still runs.
TEST_F( Subdivider, ExceptionOnTheWorker )
{
	std::shared_ptr< TestDivider > l_pDivider = std::make_shared< TestDivider >( m_pSubmesh );
	l_pDivider->m_pass = []( TestDivider & ) { throw std::runtime_error( "boom" ); };
	EndSignal l_end;
	l_pDivider->SetThreadEndFunction( &EndSignal::Called, &l_end );
	l_pDivider->Subdivide( P3( 0.0f, 0.0f, 0.0f ), true, true );
	ASSERT_TRUE( l_end.Wait() );
	l_pDivider->WaitForThread();
	EXPECT_TRUE( Logged( "***ERROR*** Subdivider :: Subdivide - The threaded subdivision failed: boom" ) );
	FireQueue();
	EXPECT_EQ( 0u, Initialisations() );
}

// A run may start the next one from its thread-end function when there is no frame event (the worker gave
// the lists back); with one, the submesh is dividing until its event has run, and a new run is refused
// until then. Waiting covers chained runs too.
TEST_F( Subdivider, NextRunFromTheEndOfTheLast )
{
	struct Chain
	{
		std::atomic< int > m_iEnds{ 0 };
		bool m_bGenerate = false;

		static void Called( void * p_pArg, Trivet3D::Subdivider * p_pDivider )
		{
			Chain & l_chain = *static_cast< Chain * >( p_pArg );

			if ( ++l_chain.m_iEnds < 3 || l_chain.m_bGenerate )
			{
				p_pDivider->Subdivide( P3( 0.0f, 0.0f, 0.0f ), l_chain.m_bGenerate, true );
			}
		}
	};

	// Without buffer generation: three runs chained by their thread-end functions.
	{
		Chain l_chain;
		std::shared_ptr< TestDivider > l_pDivider = std::make_shared< TestDivider >( m_pSubmesh );
		l_pDivider->m_pass = &Subdivider::MidpointPass;
		l_pDivider->SetThreadEndFunction( &Chain::Called, &l_chain );
		l_pDivider->Subdivide( P3( 0.0f, 0.0f, 0.0f ), false, true );
		auto l_deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 30 );

		while ( l_chain.m_iEnds < 3 && std::chrono::steady_clock::now() < l_deadline )
		{
			l_pDivider->WaitForThread();
		}

		l_pDivider->WaitForThread();
		EXPECT_EQ( 3, l_chain.m_iEnds );
		EXPECT_EQ( 3, l_pDivider->m_iRuns );
		EXPECT_EQ( 64u, m_pSubmesh->GetNbFaces() );
		EXPECT_FALSE( m_pSubmesh->IsDividing() );
		FireQueue();
		EXPECT_EQ( 0u, Initialisations() );
	}

	// With it: each thread-end function's run is refused; the host's next run, once the event has run, goes on.
	{
		Chain l_chain;
		l_chain.m_bGenerate = true;
		std::shared_ptr< TestDivider > l_pDivider = std::make_shared< TestDivider >( m_pSubmesh );
		l_pDivider->m_pass = &Subdivider::MidpointPass;
		l_pDivider->SetThreadEndFunction( &Chain::Called, &l_chain );
		l_pDivider->Subdivide( P3( 0.0f, 0.0f, 0.0f ), true, true );
		uint32_t l_uiFaces = 64u;

		for ( int l_iRun = 1; l_iRun <= 2; ++l_iRun )
		{
			SCOPED_TRACE( l_iRun );
			auto l_deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 30 );

			while ( l_chain.m_iEnds < l_iRun && std::chrono::steady_clock::now() < l_deadline )
			{
				l_pDivider->WaitForThread();
			}

			l_pDivider->WaitForThread();
			EXPECT_EQ( l_iRun, l_chain.m_iEnds );
			EXPECT_EQ( l_iRun, l_pDivider->m_iRuns );
			EXPECT_TRUE( m_pSubmesh->IsDividing() );
			EXPECT_EQ( l_uiFaces, m_pSubmesh->GetNbFaces() );
			FireQueue();
			l_uiFaces *= 4;
			EXPECT_EQ( l_uiFaces, m_pSubmesh->GetNbFaces() );
			EXPECT_EQ( size_t( l_iRun ), Initialisations() );

			if ( l_iRun < 2 )
			{
				l_pDivider->Subdivide( P3( 0.0f, 0.0f, 0.0f ), true, true );
			}
		}

		l_pDivider->WaitForThread();
		EXPECT_FALSE( m_pSubmesh->IsDividing() );
		EXPECT_TRUE( Logged( "***ERROR*** Subdivider :: Subdivide - A threaded subdivision of this submesh runs" ) );
	}
}

TEST_F( Subdivider, FrameEvent )
{
	std::shared_ptr< Submesh > l_pSubmesh = std::make_shared< Submesh >( 1 );
	int l_iApplied = 0;
	Trivet3D::SubdivisionFrameEvent l_event( l_pSubmesh, [&l_iApplied]() { ++l_iApplied; } );
	EXPECT_EQ( FrameEvent::eQueueRender, l_event.GetType() );
	EXPECT_EQ( l_pSubmesh, l_event.GetSubmesh() );
	Trivet3D::SubdivisionFrameEvent l_copy( l_event );
	m_pRoot->Log().Clear();
	EXPECT_TRUE( l_copy.Apply() );
	EXPECT_EQ( 1, l_iApplied );
	EXPECT_EQ( 1u, Initialisations() );
	l_pSubmesh.reset();
	EXPECT_FALSE( l_event.GetSubmesh() );
	EXPECT_TRUE( l_event.Apply() );
	EXPECT_EQ( 1, l_iApplied );
	EXPECT_EQ( 1u, Initialisations() );
}

namespace
{
	//! A render window that draws the submesh while it is shown, then fires the root's queue-render events.
	class DrawingWindow : public Trivet3D::FrameTarget
	{
	public:
		explicit DrawingWindow( std::shared_ptr< Submesh > const & p_pSubmesh )
			: m_pSubmesh( p_pSubmesh )
		{
		}

		unsigned int GetIndex()const override { return 1300; }
		bool PreRender()override { return true; }
		bool PostRender()override { return true; }

		void RenderOneFrame( float const &, bool const & )override
		{
			if ( m_bShown )
			{
				// What drawing reads: every corner of every face.
				float l_fSum = 0.0f;

				for ( auto const & l_pGroup : m_pSubmesh->GetSmoothGroups() )
				{
					for ( auto const & l_pFace : l_pGroup->GetFaces() )
					{
						Face const & l_face = *l_pFace;

						for ( uint32_t k = 0; k < 3; ++k )
						{
							l_fSum += l_face.GetVertex( k ).GetCoords()[0] + l_face.GetVertex( k ).GetNormal()[1];
						}
					}
				}

				m_fSum = l_fSum;
				++m_uiDrawn;
			}

			Trivet3D::Root::GetSingletonPtr()->FireEvents( FrameEvent::eQueueRender );
		}

	public:
		std::shared_ptr< Submesh > m_pSubmesh;
		//! Written on the render thread (by the event) or under the root lock.
		std::atomic< bool > m_bShown{ true };
		std::atomic< unsigned int > m_uiDrawn{ 0 };
		float m_fSum = 0.0f;
	};
}

// Threaded passes while the render loop draws: the submesh is hidden (under the root lock) before each
// run and shown again by the frame event; repeated.
TEST_F( Subdivider, ThreadedRunsWhileTheRenderLoopDraws )
{
	for ( int l_iRepeat = 0; l_iRepeat < 4; ++l_iRepeat )
	{
		SCOPED_TRACE( l_iRepeat );
		std::shared_ptr< Trivet3D::Mesh > l_pCube = std::make_shared< Trivet3D::Cube >( nullptr, 2.0f, 2.0f, 2.0f, "Cube" );
		std::shared_ptr< Submesh > l_pSubmesh = l_pCube->GetSubmesh( 0 );
		std::shared_ptr< DrawingWindow > l_pWindow = std::make_shared< DrawingWindow >( l_pSubmesh );
		Trivet3D::Root & l_root = m_pRoot->GetRoot();
		l_root.AddRenderWindow( l_pWindow );
		l_root.StartRendering();
		uint32_t const l_expected[3][2] = { { 26, 48 }, { 98, 192 }, { 386, 768 } };

		for ( auto const & l_counts : l_expected )
		{
			unsigned int l_uiDrawnBefore = l_pWindow->m_uiDrawn;
			auto l_deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 30 );

			while ( l_pWindow->m_uiDrawn == l_uiDrawnBefore && std::chrono::steady_clock::now() < l_deadline )
			{
				std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );
			}

			{
				Trivet::MultiThreading::ScopedLock l_lock( Trivet3D::Root::sm_mutex );
				l_pWindow->m_bShown = false;
			}

			std::shared_ptr< Trivet3D::PnTrianglesDivider > l_pDivider = std::make_shared< Trivet3D::PnTrianglesDivider >( l_pSubmesh );
			DrawingWindow * l_pRawWindow = l_pWindow.get();
			l_pDivider->SetEventAppliedFunction( [l_pRawWindow]() { l_pRawWindow->m_bShown = true; } );
			P3 const l_centre( 0.0f, 0.0f, 0.0f );
			l_pSubmesh->Subdivide( l_pDivider, &l_centre, true, true );
			// The divider is dropped at once: the worker keeps it.
			l_pDivider.reset();

			while ( !l_pWindow->m_bShown && std::chrono::steady_clock::now() < l_deadline )
			{
				std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );
			}

			ASSERT_TRUE( l_pWindow->m_bShown );
			Trivet::MultiThreading::ScopedLock l_lock( Trivet3D::Root::sm_mutex );
			EXPECT_EQ( l_counts[0], l_pSubmesh->GetNbPoints() );
			EXPECT_EQ( l_counts[1], l_pSubmesh->GetNbFaces() );
			EXPECT_NEAR( 1.0f, l_pSubmesh->GetSmoothGroup( 2 )->GetFace( 0 )->GetFlatNormal().GetLength(), 1e-5f );
		}

		l_root.EndRendering();
		EXPECT_GT( l_pWindow->m_uiDrawn, 3u );
		m_pRoot->Reset();
		m_pRoot = std::make_unique< TrivetTest::RecordingRoot >();
	}
}
