#pragma once

#include "trivetutils/String.h"

#include <cstdint>
#include <vector>

namespace Trivet3D
{
	//! Reads little-endian fields from a model file held in memory, within nested limits.
	/*!
	The reader knows the range it may read: the whole file, or a chunk pushed with PushLimit. Every read,
	seek and announced count is checked against that range in 64-bit arithmetic before anything is read or
	allocated. The first failure is kept (GetError tells what and where) and every later read fails too.
	*/
	class ModelReader
	{
	public:
		ModelReader( unsigned char const * p_pData, uint64_t p_uiSize );

		bool Read( uint8_t & p_uiValue, char const * p_szWhat );
		bool Read( int16_t & p_iValue, char const * p_szWhat );
		bool Read( uint16_t & p_uiValue, char const * p_szWhat );
		bool Read( int32_t & p_iValue, char const * p_szWhat );
		bool Read( uint32_t & p_uiValue, char const * p_szWhat );
		bool Read( float & p_fValue, char const * p_szWhat );
		bool ReadBytes( void * p_pData, uint64_t p_uiSize, char const * p_szWhat );
		//! A text of a fixed field width; it ends at its first zero byte.
		bool ReadFixedString( Trivet::String & p_strText, uint32_t p_uiWidth, char const * p_szWhat );
		//! A zero-terminated text of at most p_uiMax characters; longer texts are cut, and consumed up to
		//! their zero byte; a text without zero byte before the limit's end fails.
		bool ReadZString( Trivet::String & p_strText, uint32_t p_uiMax, char const * p_szWhat );
		bool Skip( uint64_t p_uiSize, char const * p_szWhat );
		//! Moves to an absolute offset, which must lie within the current limit.
		bool Seek( uint64_t p_uiOffset, char const * p_szWhat );

		//! p_uiCount records of p_uiRecordSize bytes must fit in what is left of the limit.
		bool CheckCount( uint64_t p_uiCount, uint64_t p_uiRecordSize, char const * p_szWhat );
		//! The range [p_uiOffset, p_uiOffset + p_uiSize) must lie within the current limit.
		bool CheckRange( uint64_t p_uiOffset, uint64_t p_uiSize, char const * p_szWhat );
		//! The next p_uiSize bytes become the limit; fails when they run past the current one.
		bool PushLimit( uint64_t p_uiSize, char const * p_szWhat );
		//! Back to the enclosing limit, positioned at the end of the one left.
		void PopLimit();

		//! Records a failure of the data itself and returns false; the first failure is kept.
		bool Fail( Trivet::String const & p_strReason );
		bool IsOk()const { return m_strError.empty(); }
		Trivet::String const & GetError()const { return m_strError; }
		uint64_t Tell()const { return m_uiPosition; }
		uint64_t GetLimitEnd()const { return m_uiLimit; }
		uint64_t GetRemaining()const { return m_uiLimit > m_uiPosition ? m_uiLimit - m_uiPosition : 0; }
		uint64_t GetSize()const { return m_uiSize; }

	private:
		bool _read( void * p_pData, uint64_t p_uiSize, char const * p_szWhat );

	private:
		unsigned char const * m_pData;
		uint64_t m_uiSize;
		uint64_t m_uiPosition;
		uint64_t m_uiLimit;
		std::vector< uint64_t > m_arrayLimits;
		Trivet::String m_strError;
	};
}
