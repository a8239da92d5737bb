#include "Trivet3D/script/SceneFileLineReader.h"

#include "trivetutils/File.h"

namespace Trivet3D
{
	using Trivet::String;
	using Trivet::Utils::File;

	namespace
	{
		//! Characters asked of the file at once.
		std::size_t const cuChunkSize = 16384;
	}

	SceneFileLineReader::SceneFileLineReader( File & p_file )
		: m_file( p_file )
		, m_uiPosition( 0 )
		, m_bCountBytes( p_file.GetEncoding() == File::ePlain )
		, m_bFileEnd( false )
		, m_bDone( false )
	{
	}

	bool SceneFileLineReader::Next( String & p_strLine )
	{
		p_strLine.clear();
		bool l_bReturn = !m_bDone;
		bool l_bLineEnd = false;
		std::size_t l_uiCount = 0;

		while ( l_bReturn && !l_bLineEnd )
		{
			if ( m_uiPosition >= m_strBuffer.size() && !_fill() )
			{
				// The text after the last line end is the last line.
				m_bDone = true;
				l_bLineEnd = true;
			}
			else
			{
				char const * l_pData = m_strBuffer.data();
				std::size_t const l_uiSize = m_strBuffer.size();
				std::size_t const l_uiStart = m_uiPosition;
				bool l_bCut = false;
				bool l_bSeparator = false;

				while ( m_uiPosition < l_uiSize && !l_bCut && !l_bSeparator )
				{
					char const l_char = l_pData[m_uiPosition];
					bool const l_bNewCharacter = m_bCountBytes || ( static_cast< unsigned char >( l_char ) & 0xC0u ) != 0x80u;

					if ( l_bNewCharacter && l_uiCount == MaxLineLength )
					{
						l_bCut = true;
					}
					else if ( l_char == '\n' || l_char == '\r' )
					{
						l_bSeparator = true;
					}
					else
					{
						l_uiCount += l_bNewCharacter ? 1 : 0;
						++m_uiPosition;
					}
				}

				p_strLine.append( l_pData + l_uiStart, m_uiPosition - l_uiStart );

				if ( l_bSeparator )
				{
					bool const l_bReturnChar = l_pData[m_uiPosition] == '\r';
					++m_uiPosition;

					// A "\n" right after a "\r" ends the same line.
					if ( l_bReturnChar && ( m_uiPosition < m_strBuffer.size() || _fill() ) && m_strBuffer[m_uiPosition] == '\n' )
					{
						++m_uiPosition;
					}
				}

				l_bLineEnd = l_bCut || l_bSeparator;
			}
		}

		return l_bReturn;
	}

	bool SceneFileLineReader::_fill()
	{
		static String const s_strNoSeparator;
		m_strBuffer.clear();
		m_uiPosition = 0;

		if ( !m_bFileEnd )
		{
			if ( m_bCountBytes )
			{
				// Plain bytes are read as they are: a block at once.
				m_strBuffer.resize( cuChunkSize );
				m_strBuffer.resize( m_file.Read( m_strBuffer.data(), cuChunkSize ) );
			}
			else
			{
				// The file decodes its characters into UTF-8.
				m_file.ReadLine( m_strBuffer, cuChunkSize, s_strNoSeparator );
			}

			m_bFileEnd = m_strBuffer.empty();
		}

		return !m_strBuffer.empty();
	}
}
