#pragma once

#include <cstdint>

namespace Trivet3D
{
	//! One OpenGL buffer object of a target: its name, its byte size and whether it is mapped.
	/*!
	Lock checks the byte range it is given against the size of the buffer object (a count of 0 means up
	to the end) and refuses, with a logged error, a range outside it or a buffer that has no object, so a
	caller never writes through a pointer past the mapping. Unlock binds its own buffer before unmapping.
	Every operation needs the buffer's context current.
	*/
	class GlBufferStorage
	{
	public:
		static constexpr uint32_t NoName = 0xFFFFFFFFu;

	public:
		explicit GlBufferStorage( uint32_t p_uiTarget );
		GlBufferStorage( GlBufferStorage const & ) = delete;
		GlBufferStorage & operator=( GlBufferStorage const & ) = delete;
		//! Deletes the buffer object when one is left.
		~GlBufferStorage();

		//! A new buffer object filled with p_uiBytes bytes; an earlier object is deleted first.
		//! False when the driver gives no name.
		bool Generate( void const * p_pData, std::size_t p_uiBytes, uint32_t p_uiUsage );
		//! Unmaps and deletes the buffer object; false when there was none.
		bool Delete();
		void Bind()const;
		void Unbind()const;
		//! The mapped address of byte p_uiOffset, or null; p_szOwner names the caller in the error.
		void * Lock( unsigned int p_uiOffset, unsigned int p_uiCount, unsigned int p_uiFlags, char const * p_szOwner );
		void Unlock();

		bool HasName()const { return m_uiName != NoName; }
		uint32_t GetName()const { return m_uiName; }
		std::size_t GetByteSize()const { return m_uiByteSize; }
		bool IsMapped()const { return m_bMapped; }

	private:
		uint32_t m_uiTarget;
		uint32_t m_uiName;
		std::size_t m_uiByteSize;
		bool m_bMapped;
	};
}
