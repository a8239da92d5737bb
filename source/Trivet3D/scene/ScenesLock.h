#pragma once

#include <array>
#include <cstddef>

namespace Trivet
{
	namespace MultiThreading
	{
		class RecursiveMutex;
	}
}

namespace Trivet3D
{
	class Scene;

	//! Holds the locks of up to three scenes for a scope, taken in one order whoever asks.
	/*!
	Every path that locks more than one scene (a merge, a node or an object moving between the trees of two
	scenes) goes through this class, so two threads never wait for each other's scene. The order is the
	order of the locks' addresses; null scenes and repeated scenes are skipped. A scene lock its holder
	already has is taken again, which adds no order between locks.
	*/
	class ScenesLock
	{
	public:
		explicit ScenesLock( Scene const * p_pFirst, Scene const * p_pSecond = nullptr, Scene const * p_pThird = nullptr );
		~ScenesLock();
		ScenesLock( ScenesLock const & ) = delete;
		ScenesLock & operator=( ScenesLock const & ) = delete;

	private:
		std::array< Trivet::MultiThreading::RecursiveMutex *, 3 > m_mutexes;
		std::size_t m_uiCount;
	};
}
