/*
 * Drives the subdivision of a submesh: Subdivide takes its points and groups into lists of its
 * own, _subdivide works on those, and the result is handed back. A plain run does all this in the
 * calling thread. A threaded run works on copies and returns them through a frame event, or from
 * the worker when no event takes them. The worker holds m_mutex for its whole run, m_threadMutex
 * guards the thread pointer alone, and m_waitMutex lets one waiter in at a time. The submesh's
 * dividing flag keeps a second run off until the lists are back.
 */
#include "Trivet3D/scene/Subdivider.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/render_system/SubmeshRenderer.h"
#include "Trivet3D/render_system/VertexBuffer.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/IdPoint.h"
#include "Trivet3D/scene/SmoothingGroup.h"
#include "Trivet3D/scene/SubdivisionFrameEvent.h"
#include "Trivet3D/scene/Submesh.h"
#include "Trivet3D/scene/Vertex.h"

#include "trivetutils/InfinitePlane.h"
#include "trivetutils/ScopedLock.h"
#include "trivetutils/Thread.h"

#include <cmath>
#include <concepts>
#include <exception>

using namespace Trivet;
using namespace Trivet::Math;
using namespace Trivet::MultiThreading;

namespace Trivet3D
{
	namespace
	{
		//! The subdivider whose worker the calling thread is, if any.
		thread_local Subdivider const * s_pCurrentWorker = nullptr;

		// A submesh that can hand out a weak reference to itself is reached through it.
		template< class T >
		std::weak_ptr< T > WeakReferenceTo( T * p_pObject )
		{
			// Stays empty for a null pointer, for a type without weak_from_this and for an object
			// no shared pointer owns; HasNoOwner is then true for it.
			std::weak_ptr< T > l_pReturn;

			if constexpr ( requires { { p_pObject->weak_from_this() } -> std::convertible_to< std::weak_ptr< T > >; } )
			{
				if ( p_pObject )
				{
					l_pReturn = p_pObject->weak_from_this();
				}
			}

			return l_pReturn;
		}

		//! True for a reference that never had an object (not for one whose object has gone).
		template< class T >
		bool HasNoOwner( std::weak_ptr< T > const & p_pReference )
		{
			std::weak_ptr< T > l_pEmpty;
			// Two references that do not order before each other share the same owner, here none
			// at all. expired() could not tell the cases apart: it is also true once an owned
			// object has gone.
			return !p_pReference.owner_before( l_pEmpty ) && !l_pEmpty.owner_before( p_pReference );
		}

		//! Copies of the submesh's points, and of its groups with copies of their faces: a worker's own lists.
		void CopyLists( Submesh const & p_submesh, Subdivider::IdPointPtrArray & p_points, Subdivider::SmoothingGroupPtrArray & p_groups )
		{
			p_points.clear();
			p_groups.clear();
			p_points.reserve( p_submesh.GetPoints().size() );
			p_groups.reserve( p_submesh.GetSmoothGroups().size() );

			for ( Subdivider::IdPointPtr const & l_pPoint : p_submesh.GetPoints() )
			{
				p_points.push_back( std::make_shared< Subdivider::IdPoint3r >( *l_pPoint ) );
			}

			for ( Subdivider::SmoothingGroupPtr const & l_pGroup : p_submesh.GetSmoothGroups() )
			{
				// Built from the submesh and the number, because the group's copy constructor
				// would share the faces with the original.
				Subdivider::SmoothingGroupPtr l_pCopy = std::make_shared< SmoothingGroup >( l_pGroup->GetSubmesh(), l_pGroup->GetGroupID() );

				for ( Subdivider::FacePtr const & l_pFace : l_pGroup->GetFaces() )
				{
					l_pCopy->AddFace( std::make_shared< Face >( *l_pFace ) );
				}

				p_groups.push_back( l_pCopy );
			}
		}

		bool IsFinite( Point< float, 3 > const & p_point )
		{
			return std::isfinite( p_point[0] ) && std::isfinite( p_point[1] ) && std::isfinite( p_point[2] );
		}
	}

	Subdivider::Subdivider( Submesh * p_pSubmesh )
		: m_submesh( p_pSubmesh )
		, m_ptDivisionCenter( 0.0f, 0.0f, 0.0f )
		, m_bGenerateBuffers( true )
		, m_pfnThreadEnd( nullptr )
		, m_pThreadEndArg( nullptr )
		, m_bThreaded( false )
	{
		_takeSubmeshReference();
	}

	Subdivider::Subdivider( std::shared_ptr< Submesh > const & p_pSubmesh )
		: m_submesh( p_pSubmesh.get() )
		, m_ptDivisionCenter( 0.0f, 0.0f, 0.0f )
		, m_bGenerateBuffers( true )
		, m_pfnThreadEnd( nullptr )
		, m_pThreadEndArg( nullptr )
		, m_bThreaded( false )
		, m_submeshRef( p_pSubmesh )
	{
	}

	// The thread and the worker's self reference are not copied, so the copy starts idle, and
	// m_bThreaded is false to match. The lists are copied as pointers: both subdividers refer to
	// the same points and groups until the next Initialise.
	Subdivider::Subdivider( Subdivider const & p_other )
		: std::enable_shared_from_this< Subdivider >( p_other )
		, m_submesh( p_other.m_submesh )
		, m_points( p_other.m_points )
		, m_smoothGroups( p_other.m_smoothGroups )
		, m_vertexBuffer( p_other.m_vertexBuffer )
		, m_ptDivisionCenter( p_other.m_ptDivisionCenter )
		, m_bGenerateBuffers( p_other.m_bGenerateBuffers )
		, m_pfnThreadEnd( p_other.m_pfnThreadEnd )
		, m_pThreadEndArg( p_other.m_pThreadEndArg )
		, m_bThreaded( false )
		, m_submeshRef( p_other.m_submeshRef )
		, m_pfnEventApplied( p_other.m_pfnEventApplied )
	{
	}

	Subdivider & Subdivider::operator=( Subdivider const & p_other )
	{
		if ( this != &p_other )
		{
			// The values this one's worker may still read are replaced only once it has ended.
			WaitForThread();
			ScopedLock l_lock( m_mutex );
			m_submesh = p_other.m_submesh;
			m_points = p_other.m_points;
			m_smoothGroups = p_other.m_smoothGroups;
			m_vertexBuffer = p_other.m_vertexBuffer;
			m_ptDivisionCenter = p_other.m_ptDivisionCenter;
			m_bGenerateBuffers = p_other.m_bGenerateBuffers;
			m_pfnThreadEnd = p_other.m_pfnThreadEnd;
			m_pThreadEndArg = p_other.m_pThreadEndArg;
			m_submeshRef = p_other.m_submeshRef;
			m_pfnEventApplied = p_other.m_pfnEventApplied;
		}

		return *this;
	}

	Subdivider::~Subdivider()
	{
		// Waits for a running worker, unless this already is the worker, before the members go.
		Subdivider::Cleanup();
		std::shared_ptr< Thread > l_pThread;
		{
			// The pointer is swapped out under the lock and released after it, so that a release
			// that joins does not hold m_threadMutex.
			std::lock_guard< std::mutex > l_lock( m_threadMutex );
			l_pThread.swap( m_pThread );
		}
		// Joined when it has ended; let go when this runs on the worker itself.
		l_pThread.reset();
	}

	void Subdivider::Subdivide( Point3r const & p_ptCenter, bool p_bGenerateBuffers, bool p_bThreaded )
	{
		// Must come before the lock: the worker needs m_mutex to run, so waiting for it with
		// m_mutex held would never end.
		WaitForThread();
		ScopedLock l_lock( m_mutex );

		if ( !m_submesh )
		{
			Logger::LogError( String( "Subdivider :: Subdivide - No submesh to divide" ), false );
			return;
		}

		// m_submesh dangles in this case, so the test has to precede the first use of the pointer
		// below.
		if ( !HasNoOwner( m_submeshRef ) && m_submeshRef.expired() )
		{
			Logger::LogError( String( "Subdivider :: Subdivide - The submesh has gone" ), false );
			return;
		}

		// Left alone by every other path until the frame event of that run has given the lists back.
		if ( m_submesh->IsDividing() )
		{
			Logger::LogError( String( "Subdivider :: Subdivide - A threaded subdivision of this submesh runs" ), false );
			return;
		}

		// A submesh given by plain pointer may have come under a shared pointer since
		// construction; from here on it is then tracked.
		_takeSubmeshReference();
		// Set first: a threaded run's Initialise makes the worker's own copies.
		m_bThreaded = p_bThreaded;
		Initialise();
		m_vertexBuffer = m_submesh->GetVertexBuffer();
		m_bGenerateBuffers = p_bGenerateBuffers;
		m_ptDivisionCenter = p_ptCenter;

		if ( p_bThreaded )
		{
			// Until this flag is lowered, the IsDividing test above refuses another run on the
			// submesh, from this subdivider or a different one.
			m_submesh->_setDividing( true );
			// The worker blocks on m_mutex until this call has returned.
			m_pSelfForWorker = weak_from_this().lock();
			std::shared_ptr< Thread > l_pThread;

			try
			{
				l_pThread.reset( Thread::Create( &Subdivider::_subdivideThreaded, this ) );
			}
			catch ( ... )
			{
				// No worker will take the self reference over: left in place, the subdivider would
				// own itself and never be freed. The flag is lowered for a like reason, as nothing
				// else would free the submesh.
				m_pSelfForWorker.reset();
				m_submesh->_setDividing( false );
				throw;
			}

			{
				// The swap leaves the previous thread in l_pThread, which is released after this
				// lock, so a join does not block those who need m_threadMutex.
				std::lock_guard< std::mutex > l_lockThread( m_threadMutex );
				l_pThread.swap( m_pThread );
			}
			// The previous worker has ended (waited for above), or is the calling thread: releasing it
			// joins it, or lets it go.
		}
		else
		{
			_subdivide();
			_switchBuffers();
		}
	}

	void Subdivider::Initialise()
	{
		// The threaded run copies, so the submesh keeps its own points and faces while the worker
		// changes the lists. The plain run takes the submesh's own pointers: a face added to a
		// group is in the submesh's group at once.
		if ( m_submesh && m_bThreaded )
		{
			CopyLists( *m_submesh, m_points, m_smoothGroups );
		}
		else if ( m_submesh )
		{
			m_points = m_submesh->GetPoints();
			m_smoothGroups = m_submesh->GetSmoothGroups();
		}
	}

	// Afterwards the subdivider has no submesh, and Subdivide logs an error and returns. The
	// event-applied function is kept, unlike the thread-end function. As in Subdivide, the wait
	// precedes the lock.
	void Subdivider::Cleanup()
	{
		WaitForThread();
		ScopedLock l_lock( m_mutex );
		m_vertexBuffer.reset();
		m_submesh = nullptr;
		m_submeshRef.reset();
		m_points.clear();
		m_smoothGroups.clear();
		m_pfnThreadEnd = nullptr;
		m_pThreadEndArg = nullptr;
	}

	// Adds to the working lists, not to the submesh. An index past the points or the groups adds
	// nothing and returns an empty pointer, so callers test the result.
	Subdivider::FacePtr Subdivider::AddFace( uint32_t p_a, uint32_t p_b, uint32_t p_c, uint32_t p_uiGroup )
	{
		FacePtr l_pReturn;
		size_t const l_uiCount = m_points.size();

		if ( p_a < l_uiCount && p_b < l_uiCount && p_c < l_uiCount && p_uiGroup < m_smoothGroups.size() )
		{
			l_pReturn.reset( new Face( *m_points[p_a], *m_points[p_b], *m_points[p_c] ) );
			m_smoothGroups[p_uiGroup]->AddFace( l_pReturn );
		}

		return l_pReturn;
	}

	// Linear search for the first point that compares equal, or -1. The cast compares the
	// positions alone, without the index an IdPoint3r carries.
	int Subdivider::IsInMyPoints( Point3r const & p_ptPoint )
	{
		int l_iReturn = -1;

		for ( size_t i = 0; i < m_points.size() && l_iReturn < 0; ++i )
		{
			if ( static_cast< Point3r const & >( *m_points[i] ) == p_ptPoint )
			{
				l_iReturn = int( i );
			}
		}

		return l_iReturn;
	}

	// The new index is the list's size before the append, so a point's index equals its place in
	// m_points; _setTextCoords and AddFace rely on that. Equal positions are not merged:
	// IsInMyPoints tells whether one is present.
	Subdivider::IdPointPtr Subdivider::AddPoint( float p_x, float p_y, float p_z )
	{
		IdPointPtr l_pReturn( new IdPoint3r( p_x, p_y, p_z, uint32_t( m_points.size() ) ) );
		m_points.push_back( l_pReturn );
		return l_pReturn;
	}

	Subdivider::IdPointPtr Subdivider::AddPoint( Point3r const & p_ptPoint )
	{
		return AddPoint( p_ptPoint[0], p_ptPoint[1], p_ptPoint[2] );
	}

	Subdivider::IdPointPtr Subdivider::AddPoint( float const * p_pCoords )
	{
		return AddPoint( p_pCoords[0], p_pCoords[1], p_pCoords[2] );
	}

	Subdivider::IdPointPtr Subdivider::GetPoint( uint32_t p_uiIndex )const
	{
		return p_uiIndex < m_points.size() ? m_points[p_uiIndex] : IdPointPtr();
	}

	Subdivider::SmoothingGroupPtr Subdivider::GetSmoothGroup( uint32_t p_uiIndex )const
	{
		return p_uiIndex < m_smoothGroups.size() ? m_smoothGroups[p_uiIndex] : SmoothingGroupPtr();
	}

	// Blocks while a worker runs, since the worker holds m_mutex to its end: the function in place
	// when a run takes the lock is the one it calls, unless the worker itself changes it.
	void Subdivider::SetThreadEndFunction( ThreadEndFunction p_pfnFunction, void * p_pArg )
	{
		ScopedLock l_lock( m_mutex );
		m_pfnThreadEnd = p_pfnFunction;
		m_pThreadEndArg = p_pArg;
	}

	void Subdivider::SetEventAppliedFunction( EventAppliedFunction const & p_function )
	{
		ScopedLock l_lock( m_mutex );
		m_pfnEventApplied = p_function;
	}

	// Starts nothing: the thread was created in Subdivide, and this calls Detach on it. It has no
	// effect when the last run was not threaded. The pointer stays in m_pThread, so WaitForThread
	// still finds it.
	void Subdivider::StartThread()
	{
		if ( m_bThreaded )
		{
			std::lock_guard< std::mutex > l_lock( m_threadMutex );

			if ( m_pThread )
			{
				m_pThread->Detach();
			}
		}
	}

	void Subdivider::WaitForThread()
	{
		// The worker gets here when its thread-end function calls Subdivide or Cleanup; waiting
		// for itself would never end.
		if ( s_pCurrentWorker == this )
		{
			return;
		}

		// Held through the whole wait, whereas m_threadMutex is held just to copy the pointer: the
		// worker may need that one to store a newer thread. The local copy keeps the thread object
		// alive meanwhile.
		std::lock_guard< std::mutex > l_lockWait( m_waitMutex );
		std::shared_ptr< Thread > l_pWaited;
		bool l_bDone = false;

		// A worker's thread-end function may start the next run: wait until no newer worker appeared.
		while ( !l_bDone )
		{
			std::shared_ptr< Thread > l_pThread;
			{
				std::lock_guard< std::mutex > l_lock( m_threadMutex );
				l_pThread = m_pThread;
			}

			// Say worker A starts worker B from its thread-end function: the first pass waits for
			// A, the second finds B and waits for it, the third finds B again and ends.
			if ( !l_pThread || l_pThread == l_pWaited )
			{
				l_bDone = true;
			}
			else
			{
				while ( !l_pThread->Wait( 100000u ) )
				{
				}

				l_pWaited = l_pThread;
			}
		}
	}

	void Subdivider::_switchBuffers()
	{
		// A threaded run with buffer generation gives its lists back through its frame event, on the render
		// thread; without, nothing draws the submesh from them and the worker gives them back itself.
		if ( m_submesh && !( m_bThreaded && m_bGenerateBuffers ) )
		{
			m_submesh->SetPoints( m_points );
			m_submesh->SetSmoothGroups( m_smoothGroups );

			// Reached with buffer generation only by a plain run, so the buffers and the renderer
			// are rebuilt on the thread that called Subdivide. The points and groups have to be
			// set before, as the rebuild starts from the submesh.
			if ( m_bGenerateBuffers && !m_bThreaded )
			{
				m_submesh->GenerateBuffers();
				m_submesh->ComputeNormals();

				if ( std::shared_ptr< SubmeshRenderer > l_pRenderer = m_submesh->GetRenderer() )
				{
					l_pRenderer->Initialise();
				}
			}
		}
	}

	unsigned int Subdivider::_subdivideThreaded( void * p_pThis )
	{
		Subdivider * l_pThis = static_cast< Subdivider * >( p_pThis );
		// Lets WaitForThread recognise this thread. The mark is not reset, since the thread serves
		// this one run and ends with it.
		s_pCurrentWorker = l_pThis;
		// Released last, once the run has let go of the lock: the subdivider may end here, on its worker.
		std::shared_ptr< Subdivider > l_pKeepAlive = std::move( l_pThis->m_pSelfForWorker );
		l_pThis->_runThreaded();
		return 0;
	}

	void Subdivider::_runThreaded()
	{
		// Obtained once Subdivide has returned, so the lists, the settings and m_pThread are all
		// in place. It is kept through the thread-end function.
		ScopedLock l_lock( m_mutex );
		// The submesh stays alive for the run when it is held by a shared pointer.
		std::shared_ptr< Submesh > l_pSubmesh = m_submeshRef.lock();
		// A submesh given by a plain pointer alone is the caller's to keep alive.
		bool l_bReachable = l_pSubmesh || ( m_submesh && HasNoOwner( m_submeshRef ) );
		bool l_bDone = false;

		if ( !l_bReachable )
		{
			Logger::LogWarning( String( "Subdivider :: Subdivide - The submesh has gone, nothing is divided" ) );
		}
		else
		{
			// An exception must not leave the thread's function. When _subdivide throws, l_bDone
			// stays false, so the half-divided copies are not handed over and the submesh keeps
			// the lists it had.
			try
			{
				_subdivide();
				_switchBuffers();
				l_bDone = true;
			}
			catch ( std::exception const & p_exc )
			{
				Logger::LogError( "Subdivider :: Subdivide - The threaded subdivision failed: %s", p_exc.what() );
			}
			catch ( ... )
			{
				Logger::LogError( String( "Subdivider :: Subdivide - The threaded subdivision failed" ), false );
			}
		}

		bool l_bPosted = false;

		if ( l_bDone && m_bGenerateBuffers )
		{
			try
			{
				l_bPosted = _postFrameEvent();
			}
			catch ( ... )
			{
				Logger::LogError( String( "Subdivider :: Subdivide - The buffer rebuild could not be posted" ), false );
			}
		}

		// No event could take the lists: the worker gives them back itself, as without buffer generation.
		if ( l_bDone && m_bGenerateBuffers && !l_bPosted && m_submesh )
		{
			m_submesh->SetPoints( m_points );
			m_submesh->SetSmoothGroups( m_smoothGroups );
		}

		// Without an event to give the lists back, the submesh is free again now.
		if ( !l_bPosted && l_pSubmesh )
		{
			l_pSubmesh->_setDividing( false );
		}
		else if ( !l_bPosted && l_bReachable )
		{
			// The l_bReachable test matters: without it a submesh that has gone would be reached
			// through a dangling pointer.
			m_submesh->_setDividing( false );
		}

		// Called whether the run succeeded or not, with m_mutex still held by this thread. The
		// flag is dealt with before, so when no event was posted the function may start the next
		// run on the same submesh.
		if ( m_pfnThreadEnd )
		{
			try
			{
				m_pfnThreadEnd( m_pThreadEndArg, this );
			}
			catch ( ... )
			{
				Logger::LogError( String( "Subdivider :: Subdivide - The thread-end function failed" ), false );
			}
		}
	}

	// Returns false when no event was posted, which tells _runThreaded to give the lists back
	// itself. The event is applied later and reaches the submesh through the weak reference, so a
	// submesh without a shared owner cannot be served this way.
	bool Subdivider::_postFrameEvent()
	{
		Root * l_pRoot = Root::GetSingletonPtr();
		bool l_bReturn = false;

		if ( HasNoOwner( m_submeshRef ) )
		{
			Logger::LogWarning( String( "Subdivider :: Subdivide - The submesh is not held by a shared pointer, its buffers are not rebuilt" ) );
		}
		else if ( !l_pRoot )
		{
			Logger::LogWarning( String( "Subdivider :: Subdivide - No root, the buffers are not rebuilt" ) );
		}
		else
		{
			l_pRoot->PostEvent( FrameEventPtr( new SubdivisionFrameEvent( m_submeshRef, m_pfnEventApplied, m_points, m_smoothGroups ) ) );
			l_bReturn = true;
		}

		return l_bReturn;
	}

	void Subdivider::_takeSubmeshReference()
	{
		// A reference whose submesh has gone is kept: the plain pointer dangles then.
		if ( HasNoOwner( m_submeshRef ) )
		{
			m_submeshRef = WeakReferenceTo( m_submesh );
		}
	}

	Subdivider::Point3r Subdivider::_computeCenterFrom( Point3r const & p_a, Point3r const & p_b, Point3r const & p_c, Point3r const & p_d )const
	{
		// Lines a + s.c and b + t.d; the midpoint of their closest points.
		Point3r l_ptReturn = ( p_a + p_b ) * 0.5f;
		// Setting the derivatives of the squared distance to zero gives s and t. With a = (0, 0,
		// 0), c = (1, 0, 0), b = (2, -1, 0) and d = (0, 1, 0): w0 = (-2, 1, 0), A = 1, B = 0, C =
		// 1, D = -2, E = 1, so s = 2, t = 1 and both lines give (2, 0, 0).
		Point3r l_w0 = p_a - p_b;
		float l_fA = p_c.Dot( p_c );
		float l_fB = p_c.Dot( p_d );
		float l_fC = p_d.Dot( p_d );
		float l_fD = p_c.Dot( l_w0 );
		float l_fE = p_d.Dot( l_w0 );
		float l_fDenom = l_fA * l_fC - l_fB * l_fB;

		// The denominator is A * C times the squared sine of the angle between the lines, so
		// comparing it with A * C judges the angle and not the lengths. Parallel lines or a null
		// direction keep the midpoint of a and b.
		if ( !IsNull( l_fA ) && !IsNull( l_fC ) && std::abs( l_fDenom ) > Epsilon * l_fA * l_fC )
		{
			float l_fS = ( l_fB * l_fE - l_fC * l_fD ) / l_fDenom;
			float l_fT = ( l_fA * l_fE - l_fB * l_fD ) / l_fDenom;
			Point3r l_ptCenter = ( p_a + p_c * l_fS + p_b + p_d * l_fT ) * 0.5f;

			// Nearly parallel lines or large coordinates can still overflow; the midpoint is then
			// kept as well.
			if ( IsFinite( l_ptCenter ) )
			{
				l_ptReturn = l_ptCenter;
			}
		}

		return l_ptReturn;
	}

	// The point common to the planes (a, d, e), (b, e, f) and (c, f, d); neighbouring planes share
	// one of d, e and f. The origin is returned if Intersects leaves its output untouched.
	Subdivider::Point3r Subdivider::_computeCenterFrom( Point3r const & p_a, Point3r const & p_b, Point3r const & p_c, Point3r const & p_d, Point3r const & p_e, Point3r const & p_f )const
	{
		Point3r l_ptReturn( 0.0f, 0.0f, 0.0f );
		InfinitePlane l_plane1( p_a, p_d, p_e );
		InfinitePlane l_plane2( p_b, p_e, p_f );
		InfinitePlane l_plane3( p_c, p_f, p_d );
		l_plane1.Intersects( l_plane2, l_plane3, l_ptReturn );
		return l_ptReturn;
	}

	// Also creates the faces, despite its name. Both overloads list the indices as a, b, c, ab,
	// bc, ca, the order _addFourFaces unpacks, and these must be places in this subdivider's
	// m_points.
	void Subdivider::_setTextCoords( FacePtr const & p_pFace, Vertex const & p_a, Vertex const & p_b, Vertex const & p_c, Vertex const & p_ab, Vertex const & p_bc, Vertex const & p_ca, uint32_t p_uiGroup )
	{
		uint32_t const l_indices[6] = { p_a.GetIndex(), p_b.GetIndex(), p_c.GetIndex(), p_ab.GetIndex(), p_bc.GetIndex(), p_ca.GetIndex() };
		_addFourFaces( p_pFace, l_indices, p_uiGroup );
	}

	void Subdivider::_setTextCoords( FacePtr const & p_pFace, IdPointPtr const & p_a, IdPointPtr const & p_b, IdPointPtr const & p_c, IdPointPtr const & p_ab, IdPointPtr const & p_bc, IdPointPtr const & p_ca, uint32_t p_uiGroup )
	{
		uint32_t const l_indices[6] = { p_a->GetIndex(), p_b->GetIndex(), p_c->GetIndex(), p_ab->GetIndex(), p_bc->GetIndex(), p_ca->GetIndex() };
		_addFourFaces( p_pFace, l_indices, p_uiGroup );
	}

	// Splits a face into three corner triangles and a central one, each turning the same way as a,
	// b, c. The source face must not be null and is not removed from its group; a, b and c have to
	// match its vertices 0, 1 and 2, or the texture coordinates land on the wrong corners.
	void Subdivider::_addFourFaces( FacePtr const & p_pFace, uint32_t const ( & p_indices )[6], uint32_t p_uiGroup )
	{
		Face const & l_face = *p_pFace;
		Point2r const l_tA( l_face.GetVertex( 0 ).GetTexCoord() );
		Point2r const l_tB( l_face.GetVertex( 1 ).GetTexCoord() );
		Point2r const l_tC( l_face.GetVertex( 2 ).GetTexCoord() );
		// Edge midpoints in texture space: corners (0, 0), (1, 0) and (0, 1) give AB = (0.5, 0),
		// BC = (0.5, 0.5) and CA = (0, 0.5).
		Point2r const l_tAB( l_tA + ( l_tB - l_tA ) / 2.0f );
		Point2r const l_tBC( l_tB + ( l_tC - l_tB ) / 2.0f );
		Point2r const l_tCA( l_tA + ( l_tC - l_tA ) / 2.0f );
		uint32_t const l_a = p_indices[0];
		uint32_t const l_b = p_indices[1];
		uint32_t const l_c = p_indices[2];
		uint32_t const l_ab = p_indices[3];
		uint32_t const l_bc = p_indices[4];
		uint32_t const l_ca = p_indices[5];

		// Each triangle is tested on its own: one with an index out of range is left out and the
		// others are still added.
		if ( FacePtr l_pFace = AddFace( l_a, l_ab, l_ca, p_uiGroup ) )
		{
			l_pFace->SetTextureCoords( l_tA, l_tAB, l_tCA, false );
		}

		if ( FacePtr l_pFace = AddFace( l_b, l_bc, l_ab, p_uiGroup ) )
		{
			l_pFace->SetTextureCoords( l_tB, l_tBC, l_tAB, false );
		}

		if ( FacePtr l_pFace = AddFace( l_c, l_ca, l_bc, p_uiGroup ) )
		{
			l_pFace->SetTextureCoords( l_tC, l_tCA, l_tBC, false );
		}

		if ( FacePtr l_pFace = AddFace( l_ab, l_bc, l_ca, p_uiGroup ) )
		{
			l_pFace->SetTextureCoords( l_tAB, l_tBC, l_tCA, false );
		}
	}
}
