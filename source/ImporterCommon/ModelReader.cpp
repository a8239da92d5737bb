/*
 * Walks a byte buffer with one position and one current end, and copies fields out of it. The
 * typed reads all go through _read, while strings and skips check their size first and then move
 * the position themselves. Nested chunks narrow the end and restore it from a stack. The error
 * text doubles as the state flag: once it is set, the checks refuse, so a caller may chain reads
 * and look at the error once at the end.
 */
#include "ImporterCommon/ModelReader.h"

#include <bit>
#include <cstring>

using namespace Trivet;

namespace Trivet3D
{
	// _read copies bytes straight into the fields: 34 12 becomes 0x1234 only on a little-endian
	// machine.
	static_assert( std::endian::native == std::endian::little, "model fields are read as they lie in memory" );

	namespace
	{
		String Number( uint64_t p_uiValue )
		{
			return String() << p_uiValue;
		}
	}

	// The buffer is referenced, not copied, so it must outlive the reader.
	ModelReader::ModelReader( unsigned char const * p_pData, uint64_t p_uiSize )
		: m_pData( p_pData )
		, m_uiSize( p_uiSize )
		, m_uiPosition( 0 )
		, m_uiLimit( p_uiSize )
	{
	}

	// The size of the destination type decides how many bytes are consumed. In all these overloads
	// a failed read leaves the destination untouched.
	bool ModelReader::Read( uint8_t & p_uiValue, char const * p_szWhat )
	{
		return _read( &p_uiValue, sizeof( p_uiValue ), p_szWhat );
	}

	bool ModelReader::Read( int16_t & p_iValue, char const * p_szWhat )
	{
		return _read( &p_iValue, sizeof( p_iValue ), p_szWhat );
	}

	bool ModelReader::Read( uint16_t & p_uiValue, char const * p_szWhat )
	{
		return _read( &p_uiValue, sizeof( p_uiValue ), p_szWhat );
	}

	bool ModelReader::Read( int32_t & p_iValue, char const * p_szWhat )
	{
		return _read( &p_iValue, sizeof( p_iValue ), p_szWhat );
	}

	bool ModelReader::Read( uint32_t & p_uiValue, char const * p_szWhat )
	{
		return _read( &p_uiValue, sizeof( p_uiValue ), p_szWhat );
	}

	bool ModelReader::Read( float & p_fValue, char const * p_szWhat )
	{
		return _read( &p_fValue, sizeof( p_fValue ), p_szWhat );
	}

	bool ModelReader::ReadBytes( void * p_pData, uint64_t p_uiSize, char const * p_szWhat )
	{
		return _read( p_pData, p_uiSize, p_szWhat );
	}

	// The whole width is consumed wherever the text ends: "ship" in a 16-byte field still advances
	// by 16. A field without a zero byte gives all its characters.
	bool ModelReader::ReadFixedString( String & p_strText, uint32_t p_uiWidth, char const * p_szWhat )
	{
		p_strText.clear();
		bool l_bReturn = CheckCount( p_uiWidth, 1, p_szWhat );

		if ( l_bReturn )
		{
			char const * l_pBegin = reinterpret_cast< char const * >( m_pData + m_uiPosition );
			void const * l_pZero = std::memchr( l_pBegin, 0, p_uiWidth );
			size_t l_uiLength = l_pZero ? size_t( static_cast< char const * >( l_pZero ) - l_pBegin ) : p_uiWidth;
			p_strText.assign( l_pBegin, l_uiLength );
			m_uiPosition += p_uiWidth;
		}

		return l_bReturn;
	}

	bool ModelReader::ReadZString( String & p_strText, uint32_t p_uiMax, char const * p_szWhat )
	{
		p_strText.clear();

		if ( !IsOk() )
		{
			return false;
		}

		char const * l_pBegin = reinterpret_cast< char const * >( m_pData + m_uiPosition );
		// The search stops at the current limit, so a text cannot run into the data after its
		// chunk.
		void const * l_pZero = std::memchr( l_pBegin, 0, size_t( GetRemaining() ) );

		if ( !l_pZero )
		{
			return Fail( String( p_szWhat ) + " has no end within the " + Number( GetRemaining() ) + " bytes left at offset " + Number( m_uiPosition ) );
		}

		size_t l_uiLength = size_t( static_cast< char const * >( l_pZero ) - l_pBegin );
		p_strText.assign( l_pBegin, l_uiLength < p_uiMax ? l_uiLength : p_uiMax );
		// The position moves by the real length plus the zero byte, not by the length kept. With
		// p_uiMax 4, "engine" yields "engi" but advances 7.
		m_uiPosition += l_uiLength + 1;
		return true;
	}

	bool ModelReader::Skip( uint64_t p_uiSize, char const * p_szWhat )
	{
		bool l_bReturn = CheckCount( p_uiSize, 1, p_szWhat );

		if ( l_bReturn )
		{
			m_uiPosition += p_uiSize;
		}

		return l_bReturn;
	}

	bool ModelReader::Seek( uint64_t p_uiOffset, char const * p_szWhat )
	{
		// The size of 0 allows a seek to the very end of the limit, where any read of a byte or
		// more then fails.
		bool l_bReturn = CheckRange( p_uiOffset, 0, p_szWhat );

		if ( l_bReturn )
		{
			m_uiPosition = p_uiOffset;
		}

		return l_bReturn;
	}

	bool ModelReader::CheckCount( uint64_t p_uiCount, uint64_t p_uiRecordSize, char const * p_szWhat )
	{
		bool l_bReturn = IsOk();

		// Dividing avoids the overflow that count times size could cause. With 10 bytes left and
		// 4-byte records, 10 / 4 is 2, so a count of 3 fails. A record size of 0 skips the test.
		if ( l_bReturn && p_uiRecordSize && GetRemaining() / p_uiRecordSize < p_uiCount )
		{
			l_bReturn = Fail( String( p_szWhat ) + ": " + Number( p_uiCount ) + " x " + Number( p_uiRecordSize ) + " bytes needed, " + Number( GetRemaining() ) + " left at offset " + Number( m_uiPosition ) );
		}

		return l_bReturn;
	}

	bool ModelReader::CheckRange( uint64_t p_uiOffset, uint64_t p_uiSize, char const * p_szWhat )
	{
		bool l_bReturn = IsOk();
		uint64_t l_uiStart = m_arrayLimits.empty() ? 0 : m_arrayLimits.back();

		// The offset is tested first so that the subtraction cannot wrap, and no sum is formed
		// that could overflow. Inside a pushed limit, offsets before the chunk's start are refused
		// too.
		if ( l_bReturn && ( p_uiOffset > m_uiLimit || p_uiSize > m_uiLimit - p_uiOffset || ( p_uiOffset < l_uiStart && !m_arrayLimits.empty() ) ) )
		{
			l_bReturn = Fail( String( p_szWhat ) + ": offset " + Number( p_uiOffset ) + " and " + Number( p_uiSize ) + " bytes lie outside the " + Number( m_uiLimit ) + " bytes available" );
		}

		return l_bReturn;
	}

	// Leaves the position alone. A failed call pushes nothing, so PopLimit must follow only a
	// successful one, or it would close the enclosing chunk.
	bool ModelReader::PushLimit( uint64_t p_uiSize, char const * p_szWhat )
	{
		bool l_bReturn = CheckCount( p_uiSize, 1, p_szWhat );

		if ( l_bReturn )
		{
			// Each level keeps the enclosing end and its own start.
			m_arrayLimits.push_back( m_uiLimit );
			m_arrayLimits.push_back( m_uiPosition );
			m_uiLimit = m_uiPosition + p_uiSize;
		}

		return l_bReturn;
	}

	void ModelReader::PopLimit()
	{
		if ( m_arrayLimits.size() >= 2 )
		{
			// Jumping to the chunk's end skips whatever was left unread. In a 100-byte file,
			// pushing 20 at position 10 stores 100 and 10 and sets the limit to 30; popping moves
			// to 30 and restores 100.
			m_uiPosition = m_uiLimit;
			m_arrayLimits.pop_back();
			m_uiLimit = m_arrayLimits.back();
			m_arrayLimits.pop_back();
		}
	}

	bool ModelReader::Fail( String const & p_strReason )
	{
		if ( m_strError.empty() )
		{
			// An empty reason needs a substitute, because IsOk takes an empty error to mean
			// success.
			m_strError = p_strReason.empty() ? String( "unknown error" ) : p_strReason;
		}

		return false;
	}

	bool ModelReader::_read( void * p_pData, uint64_t p_uiSize, char const * p_szWhat )
	{
		if ( !IsOk() )
		{
			return false;
		}

		// A refused read does not move the position, so the message gives the offset where the
		// field starts.
		if ( p_uiSize > GetRemaining() )
		{
			return Fail( String( "truncated " ) + p_szWhat + ": " + Number( p_uiSize ) + " bytes needed, " + Number( GetRemaining() ) + " left at offset " + Number( m_uiPosition ) );
		}

		std::memcpy( p_pData, m_pData + m_uiPosition, size_t( p_uiSize ) );
		m_uiPosition += p_uiSize;
		return true;
	}
}
