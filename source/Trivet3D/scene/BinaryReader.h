#pragma once

#include "trivetutils/File.h"
#include "trivetutils/String.h"

#include <cstdint>
#include <vector>

namespace Trivet3D
{
	//! Reads little-endian binary fields from a file while knowing how many bytes are left.
	/*!
	Every read and every announced count is checked against the bytes remaining in the file before
	anything is allocated or looped over, so a truncated or corrupt file fails at once and cleanly.
	The first failure is kept (GetError tells what and where) and every later read fails too.
	The reader takes the file in large chunks; on destruction the file is placed just after the
	bytes actually consumed.
	*/
	class BinaryReader
	{
	public:
		explicit BinaryReader( Trivet::Utils::File & p_file );
		~BinaryReader();
		BinaryReader( BinaryReader const & ) = delete;
		BinaryReader & operator=( BinaryReader const & ) = delete;

		bool Read( uint32_t & p_uiValue, char const * p_szWhat );
		bool Read( int32_t & p_iValue, char const * p_szWhat );
		bool Read( uint8_t & p_uiValue, char const * p_szWhat );
		bool Read( float & p_fValue, char const * p_szWhat );
		bool ReadFloats( float * p_pValues, uint32_t p_uiCount, char const * p_szWhat );
		bool ReadUInts( uint32_t * p_pValues, uint32_t p_uiCount, char const * p_szWhat );
		//! A uint32 byte length and the bytes; a zero byte ends the text.
		bool Read( Trivet::String & p_strText, char const * p_szWhat );

		//! A count of records of at least p_uiRecordSize bytes each must fit in what is left.
		bool CheckCount( uint32_t p_uiCount, uint32_t p_uiRecordSize, char const * p_szWhat );
		//! Records a failure of the data itself (an index out of range...) and returns false.
		bool Fail( Trivet::String const & p_strReason );

		bool IsOk()const { return m_strError.empty(); }
		Trivet::String const & GetError()const { return m_strError; }
		//! Bytes not consumed yet.
		uint64_t GetRemaining()const { return uint64_t( m_arrayBuffer.size() - m_uiBufferPos ) + m_uiFileLeft; }
		//! Offset in the file of the next byte to read.
		uint64_t GetOffset()const { return m_uiStart + m_uiConsumed; }

	private:
		bool _read( void * p_pData, uint64_t p_uiSize, char const * p_szWhat );
		bool _truncated( uint64_t p_uiNeeded, char const * p_szWhat );

	private:
		Trivet::Utils::File & m_file;
		uint64_t m_uiStart;
		uint64_t m_uiConsumed;
		//! Bytes still in the file, not yet taken into the buffer.
		uint64_t m_uiFileLeft;
		std::vector< unsigned char > m_arrayBuffer;
		size_t m_uiBufferPos;
		Trivet::String m_strError;
	};
}
