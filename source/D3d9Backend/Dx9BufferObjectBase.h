#pragma once

#include <atomic>

namespace Trivet3D
{
	//! What the Direct3D 9 buffers share: a number unique in the process (the first buffer is 1), which
	//! pairs the buffer with its device buffer in the buffer manager.
	class Dx9BufferObjectBase
	{
	public:
		Dx9BufferObjectBase()
			: m_uiNumber( ++sm_uiCounter )
		{
		}

		virtual ~Dx9BufferObjectBase() = default;
		unsigned int GetNumber()const { return m_uiNumber; }

	protected:
		unsigned int m_uiNumber;

	private:
		//! Buffers are made on the parser's thread and the render thread.
		static inline std::atomic< unsigned int > sm_uiCounter{ 0 };
	};
}
