/*
 * Pulls typed fields and length-prefixed texts out of a binary file through one read-ahead buffer.
 * The public readers end in _read, which looks for an earlier failure, compares the request with
 * the bytes left, and only then copies. The bytes left are the unread part of the buffer plus what
 * the file still holds, so both counters must move together with the data. Errors go through Fail,
 * which keeps the first one and thereby blocks later reads. Nothing else may move the file's
 * position while a reader is in use.
 */
#include "Trivet3D/scene/BinaryReader.h"

#include <algorithm>
#include <bit>
#include <cstring>

using namespace Trivet;
using namespace Trivet::Utils;

namespace Trivet3D
{
	static_assert( std::endian::native == std::endian::little, "binary fields are read as they lie in memory" );

	namespace
	{
		size_t const ChunkSize = 1u << 18;
	}

	BinaryReader::BinaryReader( File & p_file )
		: m_file( p_file )
		, m_uiStart( p_file.Tell() )
		, m_uiConsumed( 0 )
		, m_uiFileLeft( 0 )
		, m_uiBufferPos( 0 )
	{
		uint64_t l_uiLength = p_file.GetLength();
		// A start beyond the end gives 0 rather than a wrapped, huge count.
		m_uiFileLeft = l_uiLength > m_uiStart ? l_uiLength - m_uiStart : 0;
	}

	BinaryReader::~BinaryReader()
	{
		// The buffer may hold bytes read ahead: leave the file right after what was consumed.
		if ( m_uiBufferPos != m_arrayBuffer.size() )
		{
			m_file.Seek( m_uiStart + m_uiConsumed );
		}
	}

	bool BinaryReader::Read( uint32_t & p_uiValue, char const * p_szWhat )
	{
		return _read( &p_uiValue, sizeof( p_uiValue ), p_szWhat );
	}

	bool BinaryReader::Read( int32_t & p_iValue, char const * p_szWhat )
	{
		return _read( &p_iValue, sizeof( p_iValue ), p_szWhat );
	}

	bool BinaryReader::Read( uint8_t & p_uiValue, char const * p_szWhat )
	{
		return _read( &p_uiValue, sizeof( p_uiValue ), p_szWhat );
	}

	bool BinaryReader::Read( float & p_fValue, char const * p_szWhat )
	{
		return _read( &p_fValue, sizeof( p_fValue ), p_szWhat );
	}

	bool BinaryReader::ReadFloats( float * p_pValues, uint32_t p_uiCount, char const * p_szWhat )
	{
		// Widened before multiplying: 2^30 floats would be 2^32 bytes, which is 0 in 32 bits.
		return _read( p_pValues, uint64_t( p_uiCount ) * sizeof( float ), p_szWhat );
	}

	bool BinaryReader::ReadUInts( uint32_t * p_pValues, uint32_t p_uiCount, char const * p_szWhat )
	{
		return _read( p_pValues, uint64_t( p_uiCount ) * sizeof( uint32_t ), p_szWhat );
	}

	bool BinaryReader::Read( String & p_strText, char const * p_szWhat )
	{
		p_strText.clear();
		uint32_t l_uiLength = 0;
		bool l_bReturn = Read( l_uiLength, p_szWhat );

		// A length of 0 is a valid empty text, already in place from the clear.
		if ( l_bReturn && l_uiLength )
		{
			// Checked before allocating: a corrupt length must not reserve gigabytes.
			if ( l_uiLength > GetRemaining() )
			{
				l_bReturn = Fail( String( p_szWhat ) + " length " + ( String() << l_uiLength ) + " exceeds the " + ( String() << GetRemaining() ) + " bytes left at offset " + ( String() << GetOffset() ) );
			}
			else
			{
				std::string l_strBytes( l_uiLength, '\0' );
				l_bReturn = _read( l_strBytes.data(), l_uiLength, p_szWhat );

				if ( l_bReturn )
				{
					// Every stored byte, as the writer wrote them: a NUL byte ends nothing.
					p_strText.assign( l_strBytes );
				}
			}
		}

		return l_bReturn;
	}

	bool BinaryReader::CheckCount( uint32_t p_uiCount, uint32_t p_uiRecordSize, char const * p_szWhat )
	{
		bool l_bReturn = IsOk();

		// Dividing rounds down to whole records: with 100 bytes left and records of 12, a count of
		// 8 passes and 9 fails. A record size of 0 skips the test.
		if ( l_bReturn && p_uiRecordSize && GetRemaining() / p_uiRecordSize < p_uiCount )
		{
			l_bReturn = Fail( String( p_szWhat ) + " count " + ( String() << p_uiCount ) + " needs at least " + ( String() << uint64_t( p_uiCount ) * p_uiRecordSize ) + " bytes, " + ( String() << GetRemaining() ) + " left at offset " + ( String() << GetOffset() ) );
		}

		return l_bReturn;
	}

	bool BinaryReader::Fail( String const & p_strReason )
	{
		if ( m_strError.empty() )
		{
			// An empty reason needs a substitute, because IsOk takes an empty error text as
			// success.
			m_strError = p_strReason.empty() ? String( "unknown error" ) : p_strReason;
		}

		return false;
	}

	bool BinaryReader::_read( void * p_pData, uint64_t p_uiSize, char const * p_szWhat )
	{
		if ( !IsOk() )
		{
			return false;
		}

		if ( p_uiSize > GetRemaining() )
		{
			return _truncated( p_uiSize, p_szWhat );
		}

		unsigned char * l_pDst = static_cast< unsigned char * >( p_pData );
		uint64_t l_uiLeft = p_uiSize;

		while ( l_uiLeft )
		{
			// Done only once the buffer is used up, or bytes would come out of order. With 1000
			// bytes buffered, a read of 600000 copies those 1000 first, then takes 599000
			// directly.
			if ( m_uiBufferPos == m_arrayBuffer.size() && l_uiLeft >= ChunkSize )
			{
				// A large array goes straight to its destination.
				size_t l_uiRead = m_file.Read( l_pDst, size_t( l_uiLeft ) );
				// A short read means the file gave less than its length announced, so nothing more
				// is counted as left.
				m_uiFileLeft = l_uiRead == l_uiLeft ? m_uiFileLeft - l_uiRead : 0;
				m_uiConsumed += l_uiRead;

				if ( l_uiRead != l_uiLeft )
				{
					return _truncated( l_uiLeft - l_uiRead, p_szWhat );
				}

				l_uiLeft = 0;
				continue;
			}

			if ( m_uiBufferPos == m_arrayBuffer.size() )
			{
				// Capped by what the file still holds: 300000 bytes of small fields arrive as
				// chunks of 262144 and 37856.
				size_t l_uiChunk = size_t( std::min< uint64_t >( ChunkSize, m_uiFileLeft ) );
				m_arrayBuffer.resize( l_uiChunk );
				m_uiBufferPos = 0;
				size_t l_uiRead = l_uiChunk ? m_file.Read( m_arrayBuffer.data(), l_uiChunk ) : 0;
				m_arrayBuffer.resize( l_uiRead );
				m_uiFileLeft = l_uiRead == l_uiChunk ? m_uiFileLeft - l_uiRead : 0;

				if ( !l_uiRead )
				{
					return _truncated( l_uiLeft, p_szWhat );
				}
			}

			size_t l_uiTake = size_t( std::min< uint64_t >( l_uiLeft, m_arrayBuffer.size() - m_uiBufferPos ) );
			std::memcpy( l_pDst, m_arrayBuffer.data() + m_uiBufferPos, l_uiTake );
			m_uiBufferPos += l_uiTake;
			m_uiConsumed += l_uiTake;
			l_pDst += l_uiTake;
			l_uiLeft -= l_uiTake;
		}

		return true;
	}

	bool BinaryReader::_truncated( uint64_t p_uiNeeded, char const * p_szWhat )
	{
		return Fail( String( "truncated " ) + p_szWhat + ": " + ( String() << p_uiNeeded ) + " bytes needed, " + ( String() << GetRemaining() ) + " left at offset " + ( String() << GetOffset() ) );
	}
}
