/*
 * Holds a stage's source text with its compile flags, and loads that text from a file. SetSource
 * and SetFile both clear the flags, replace the source and end in _sourceChanged, which the typed
 * stage overrides to reach its program. SetFile logs the exceptions it catches and returns false
 * for them.
 */
#include "Trivet3D/material/ShaderObjectBase.h"

#include "Trivet3D/main/Logger.h"

#include "trivetutils/Exception.h"
#include "trivetutils/File.h"

#include <exception>

using namespace Trivet;
using namespace Trivet::Utils;

namespace Trivet3D
{
	namespace
	{
		//! Far beyond any shader; a larger file is refused rather than read into memory.
		uint64_t const cuMaxSourceSize = 64ull * 1024ull * 1024ull;

		//! "\r\n" and a lone "\r" become "\n": line numbers and line continuations stay as written.
		String NormaliseLineEnds( std::string const & p_strBytes )
		{
			String l_strReturn;
			l_strReturn.reserve( p_strBytes.size() );

			// "a\r\nb\rc" becomes "a\nb\nc": the first "\r" is dropped because its "\n" follows,
			// the second has none and is replaced.
			for ( std::size_t i = 0; i < p_strBytes.size(); ++i )
			{
				if ( p_strBytes[i] != '\r' )
				{
					l_strReturn += p_strBytes[i];
				}
				else if ( i + 1 >= p_strBytes.size() || p_strBytes[i + 1] != '\n' )
				{
					l_strReturn += '\n';
				}
			}

			return l_strReturn;
		}
	}

	ShaderObjectBase::ShaderObjectBase( eSHADER_PROGRAM_TYPE p_eType )
		: m_eType( p_eType )
		, m_bCompiled( false )
		, m_bError( false )
	{
	}

	ShaderObjectBase::~ShaderObjectBase()
	{
	}

	bool ShaderObjectBase::Save( File & )const
	{
		return true;
	}

	bool ShaderObjectBase::Load( File & )
	{
		return true;
	}

	bool ShaderObjectBase::Write( File & )const
	{
		return true;
	}

	bool ShaderObjectBase::Read( File & )
	{
		return false;
	}

	void ShaderObjectBase::SetSource( String const & p_strSource )
	{
		m_bError = false;
		m_bCompiled = false;
		m_strSource = p_strSource;
		_sourceChanged();
	}

	bool ShaderObjectBase::SetFile( Path const & p_path )
	{
		bool l_bReturn = true;
		m_bError = false;
		m_bCompiled = false;
		// The old path and source go first, so a failed load can't leave the previous text to be
		// compiled under the new file's name.
		m_pathFile.clear();
		m_strSource.clear();

		if ( !p_path.empty() )
		{
			try
			{
				File l_file( p_path, File::eRead, File::ePlain );
				uint64_t l_uiLength = l_file.GetLength();

				// Checked before the buffer is allocated, since the whole file is read in one
				// piece.
				if ( l_uiLength > cuMaxSourceSize )
				{
					Logger::LogError( "ShaderObjectBase :: SetFile - File %s is too large for a shader source", p_path.c_str() );
					l_bReturn = false;
				}
				else if ( l_file.IsOk() && l_uiLength > 0 )
				{
					std::string l_strBytes( std::size_t( l_uiLength ), '\0' );

					if ( l_file.Read( l_strBytes.data(), l_strBytes.size() ) != l_strBytes.size() )
					{
						// Opened but not readable: a folder, for instance.
						Logger::LogError( "ShaderObjectBase :: SetFile - Can't read file %s", p_path.c_str() );
						l_bReturn = false;
					}
					else
					{
						// Path and source are set together, only after a complete read.
						m_pathFile = p_path;
						m_strSource = NormaliseLineEnds( l_strBytes );
					}
				}
			}
			catch ( Exception const & p_exc )
			{
				Logger::LogError( "ShaderObjectBase :: SetFile - %s", p_exc.GetDescription().c_str() );
				l_bReturn = false;
			}
			catch ( std::exception const & p_exc )
			{
				Logger::LogError( "ShaderObjectBase :: SetFile - %s : %s", p_path.c_str(), p_exc.what() );
				l_bReturn = false;
			}
		}

		// Also reached after a failure, because the source has been emptied by then and the
		// program's last build no longer matches it.
		_sourceChanged();
		return l_bReturn;
	}

	void ShaderObjectBase::_sourceChanged()
	{
	}
}
