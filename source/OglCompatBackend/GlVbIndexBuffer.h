#pragma once

#include "GlCommon/GlIndexBuffer.h"

namespace Trivet3D
{
	//! An index buffer kept in client memory, for drivers without buffer objects (or buffers made before
	//! the render system was initialised): glDrawElements reads the engine's own array.
	class GlVbIndexBuffer : public GlIndexBuffer
	{
	public:
		GlVbIndexBuffer();
		~GlVbIndexBuffer()override;

		//! The engine's array itself; the arguments are not used.
		void * Lock( unsigned int p_uiOffset, unsigned int p_uiCount, unsigned int p_uiFlags )override;
		void Unlock()override;
		//! Unbinds any element buffer object, so that the client addresses are not read as offsets.
		void Activate()override;
		void Deactivate()override;
	};
}
