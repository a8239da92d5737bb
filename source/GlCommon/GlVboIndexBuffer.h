#pragma once

#include "GlCommon/GlBufferStorage.h"
#include "GlCommon/GlIndexBuffer.h"

namespace Trivet3D
{
	//! An index buffer on a GL_ELEMENT_ARRAY_BUFFER object, paired with its name in the BufferManager.
	/*!
	Initialise again on a buffer that holds an object replaces the object (and its pairing). Lock takes a
	byte offset and a byte count (0: to the end), checked against the object's size.
	*/
	class GlVboIndexBuffer : public GlIndexBuffer
	{
	public:
		GlVboIndexBuffer();
		GlVboIndexBuffer( GlVboIndexBuffer const & ) = delete;
		GlVboIndexBuffer & operator=( GlVboIndexBuffer const & ) = delete;
		~GlVboIndexBuffer()override;

		//! Empties the data, then releases the object.
		void Cleanup()override;
		void Initialise( eBUFFER_MODE p_eMode )override;
		void * Lock( unsigned int p_uiOffset, unsigned int p_uiCount, unsigned int p_uiFlags )override;
		void Unlock()override;
		void Activate()override;
		//! The element buffer stays bound.
		void Deactivate()override;
		//! Releases the object, keeping the data.
		virtual void CleanupBuffer();

		uint32_t GetGlName()const { return m_storage.GetName(); }

	protected:
		virtual void _deleteBuffer();

	protected:
		GlBufferStorage m_storage;
	};
}
