#pragma once

#include "trivetutils/Point.h"
#include "trivetutils/RecursiveMutex.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Trivet
{
	namespace MultiThreading
	{
		class Thread;
	}
}

namespace Trivet3D
{
	template< typename T, uint32_t N > class IdPoint;
	class Face;
	class SmoothingGroup;
	class Submesh;
	class Vertex;
	class VertexBuffer;

	//! The base of every mesh refiner, and the contract of divider plug-ins: it refines one submesh.
	/*!
	A run works on copies of the submesh's point and smoothing-group lists, lets the concrete divider split
	faces and add points there (_subdivide), then hands the lists back to the submesh and, when asked to, has
	its buffers, normals and renderer rebuilt. A direct run's lists hold the submesh's own point and group
	objects; a threaded run's lists (what Initialise gives the worker) hold copies of them, groups with copies
	of their faces, so the worker changes nothing the submesh holds: with buffer generation its frame event
	gives the lists back on the render thread, without it the worker gives them back at its end. Until then
	the submesh is dividing (Submesh::IsDividing): it is not subdivided again, nor are its normals or
	buffers rebuilt by the scene.

	A run goes on the caller's thread, or on a worker thread of its own (Subdivide with p_bThreaded).
	The worker holds m_mutex for its whole run, keeps the submesh alive while it works (when the
	submesh is held by a shared pointer) and keeps this subdivider alive too (when it is held by a
	shared pointer), so dropping either right after Subdivide is safe. Its buffer rebuild is posted to
	the root's queue-render queue as a SubdivisionFrameEvent, which does nothing once the submesh is
	gone, and then calls the function given to SetEventAppliedFunction on the render thread: that is
	the moment the submesh may be drawn again. The thread-end function runs on the worker at the end.

	Cleanup, a new Subdivide and the destructor first wait for a running worker (except on the worker
	itself). An override of Cleanup calls this class's Cleanup before it releases anything of its own,
	and a derived destructor calls Cleanup, so no worker ever runs on a half-destroyed divider. A
	worker posting its event takes the root lock: never wait for a run (Cleanup, Subdivide, destroying
	a divider held by a plain pointer) while holding that lock.
	A divider made by a plug-in's "CreateDivider" is destroyed before the plug-in is unloaded.
	*/
	class Subdivider : public std::enable_shared_from_this< Subdivider >
	{
	public:
		typedef IdPoint< float, 3 > IdPoint3r;
		typedef std::shared_ptr< IdPoint3r > IdPointPtr;
		typedef std::vector< IdPointPtr > IdPointPtrArray;
		typedef std::shared_ptr< SmoothingGroup > SmoothingGroupPtr;
		typedef std::vector< SmoothingGroupPtr > SmoothingGroupPtrArray;
		typedef std::shared_ptr< Face > FacePtr;
		typedef Trivet::Math::Point< float, 3 > Point3r;
		typedef Trivet::Math::Point< float, 2 > Point2r;
		//! Called on the worker at the end of each threaded run with ( argument, subdivider ).
		typedef void ( * ThreadEndFunction )( void * p_pArg, Subdivider * p_pSubdivider );
		//! Called on the render thread once a threaded run's buffers have been rebuilt.
		typedef std::function< void() > EventAppliedFunction;

	public:
		//! The frame event of a threaded run reaches the submesh through its shared pointer when it has one.
		explicit Subdivider( Submesh * p_pSubmesh );
		explicit Subdivider( std::shared_ptr< Submesh > const & p_pSubmesh );
		//! The other's submesh, working lists, buffer, centre, flags and functions; no thread.
		Subdivider( Subdivider const & p_other );
		Subdivider & operator=( Subdivider const & p_other );
		//! Cleanup, which waits for a running worker.
		virtual ~Subdivider();

		//! Runs one division around p_ptCenter, on a worker thread when p_bThreaded is set.
		/*!
		A threaded run started before is waited for first. After Cleanup there is no submesh and nothing
		runs (an error is logged).
		*/
		void Subdivide( Point3r const & p_ptCenter, bool p_bGenerateBuffers, bool p_bThreaded );

		//! The working lists become copies of the submesh's lists: of its point and group objects in a
		//! threaded run, so that the worker has its own. Overrides call it first.
		virtual void Initialise();
		//! Waits for a running worker, then forgets the submesh, the buffer, the lists and the thread-end
		//! function. Overrides call it first.
		virtual void Cleanup();
		//! A face on working points a, b and c appended to working group p_uiGroup; empty, with nothing
		//! changed, when an index is out of range.
		virtual FacePtr AddFace( uint32_t p_a, uint32_t p_b, uint32_t p_c, uint32_t p_uiGroup );
		//! The index of the first working point equal to the position (each coordinate closer than the float
		//! epsilon), else -1.
		virtual int IsInMyPoints( Point3r const & p_ptPoint );

		//! A new working point whose index is the working point count before the call.
		IdPointPtr AddPoint( float p_x, float p_y, float p_z );
		IdPointPtr AddPoint( Point3r const & p_ptPoint );
		IdPointPtr AddPoint( float const * p_pCoords );
		uint32_t GetNbPoints()const { return uint32_t( m_points.size() ); }
		//! Empty past the end.
		IdPointPtr GetPoint( uint32_t p_uiIndex )const;
		uint32_t GetNbSmoothGroups()const { return uint32_t( m_smoothGroups.size() ); }
		//! Empty past the end.
		SmoothingGroupPtr GetSmoothGroup( uint32_t p_uiIndex )const;

		void SetThreadEndFunction( ThreadEndFunction p_pfnFunction, void * p_pArg );
		//! Kept for the frame events of the following threaded runs.
		void SetEventAppliedFunction( EventAppliedFunction const & p_function );
		//! After a threaded run, lets the worker go on its own: it is no longer joined, only waited for.
		void StartThread();
		//! Returns once the worker of the last threaded run has ended (at once on the worker itself).
		void WaitForThread();

		Submesh * GetSubmesh()const { return m_submesh; }
		Point3r const & GetDivisionCenter()const { return m_ptDivisionCenter; }
		bool IsGeneratingBuffers()const { return m_bGenerateBuffers; }
		bool IsThreaded()const { return m_bThreaded; }

	protected:
		//! The division itself, on m_points and m_smoothGroups.
		virtual void _subdivide() = 0;
		//! Hands the working lists back to the submesh; in a direct run with buffer generation, rebuilds
		//! the buffers, the normals and the renderer at once.
		void _switchBuffers();
		//! The worker's body; p_pThis is the subdivider. Returns 0.
		static unsigned int _subdivideThreaded( void * p_pThis );
		//! The centre of the arc between two positions p_a, p_b with normals p_c, p_d: the midpoint of the
		//! closest points of the two normal lines, or the midpoint of the positions when they are parallel.
		Point3r _computeCenterFrom( Point3r const & p_a, Point3r const & p_b, Point3r const & p_c, Point3r const & p_d )const;
		//! The common point of the planes (a, d, e), (b, e, f) and (c, f, d); (0, 0, 0) when there is none.
		Point3r _computeCenterFrom( Point3r const & p_a, Point3r const & p_b, Point3r const & p_c, Point3r const & p_d, Point3r const & p_e, Point3r const & p_f )const;
		//! Adds the four faces replacing the face (a, b, c), whose edges a-b, b-c, c-a hold ab, bc, ca, to
		//! working group p_uiGroup: (a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca), with the face's
		//! corner texture coordinates and their midpoints. The face itself is left as it is.
		void _setTextCoords( FacePtr const & p_pFace, Vertex const & p_a, Vertex const & p_b, Vertex const & p_c, Vertex const & p_ab, Vertex const & p_bc, Vertex const & p_ca, uint32_t p_uiGroup );
		void _setTextCoords( FacePtr const & p_pFace, IdPointPtr const & p_a, IdPointPtr const & p_b, IdPointPtr const & p_c, IdPointPtr const & p_ab, IdPointPtr const & p_bc, IdPointPtr const & p_ca, uint32_t p_uiGroup );

	private:
		void _addFourFaces( FacePtr const & p_pFace, uint32_t const ( & p_indices )[6], uint32_t p_uiGroup );
		void _runThreaded();
		//! True once the event is posted.
		bool _postFrameEvent();
		void _takeSubmeshReference();

	protected:
		//! Not owned; null after Cleanup.
		Submesh * m_submesh;
		IdPointPtrArray m_points;
		SmoothingGroupPtrArray m_smoothGroups;
		std::shared_ptr< VertexBuffer > m_vertexBuffer;
		Point3r m_ptDivisionCenter;
		std::shared_ptr< Trivet::MultiThreading::Thread > m_pThread;
		bool m_bGenerateBuffers;
		ThreadEndFunction m_pfnThreadEnd;
		void * m_pThreadEndArg;
		bool m_bThreaded;
		//! Held by the worker for its whole run, and by direct runs.
		Trivet::MultiThreading::RecursiveMutex m_mutex;

	private:
		//! How the frame event and the worker reach the submesh without keeping it alive.
		std::weak_ptr< Submesh > m_submeshRef;
		EventAppliedFunction m_pfnEventApplied;
		//! This subdivider, handed to the next worker, which keeps it alive for its run.
		std::shared_ptr< Subdivider > m_pSelfForWorker;
		//! Guards m_pThread, which a waiting thread reads while a worker may start the next run.
		mutable std::mutex m_threadMutex;
		//! Serialises the threads that wait for the worker.
		std::mutex m_waitMutex;
	};

	typedef std::shared_ptr< Subdivider > SubdividerPtr;
}
