/*
 * Appends timestamped text lines to one file per level. The public printf-style calls go through
 * _logFormat, wide formats are narrowed by _logWideFormat first, and ready-made strings skip
 * formatting; all of them end in _logMessage, which builds the line and writes it. Paths, headers
 * and the lock live in one lazily built object shared by every thread. SetFileName has to run
 * before a level can record anything, and it empties the file it is given.
 */
#include "Trivet3D/main/Logger.h"

#include "trivetutils/RecursiveMutex.h"
#include "trivetutils/ScopedLock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <locale.h>

namespace Trivet3D
{
	namespace
	{
		//! The logger's shared state.
		struct LoggerStatics
		{
			// Guards the paths, the stored current level and the file writes.
			Trivet::MultiThreading::RecursiveMutex s_mutex;
			// Indexed by level, 0 to 2, like the headers below, so a level must pass IsLevel
			// before it is used as an index here.
			Trivet::String s_logFilePath[3];
			Trivet::String s_strHeaders[3] = { "", "***WARNING*** ", "***ERROR*** " };
		};

		//! Built on first use and never destroyed, so that static initialisers and destructors elsewhere may log.
		LoggerStatics & Statics()
		{
			// The language guards this initialisation, so threads racing on the first call still
			// get the same object.
			static LoggerStatics * const s_pStatics = new LoggerStatics;
			return *s_pStatics;
		}

		//! The "C" locale, kept for the whole process.
		locale_t CLocale()
		{
			// If newlocale fails this stays null, and _logFormat then formats in whatever locale
			// the thread has.
			static locale_t const s_locale = newlocale( LC_ALL_MASK, "C", locale_t( 0 ) );
			return s_locale;
		}

		bool IsLevel( int p_iLevel )
		{
			// Refuses eAll (3) too: it names a group of levels, and as an index it would lie past
			// the three-element arrays.
			return p_iLevel >= Logger::eMessage && p_iLevel <= Logger::eError;
		}
	}

	Logger::eLOG_TYPE Logger::m_eCurrentLogType = Logger::eMessage;

	Logger::Logger()
	{
	}

	Logger::~Logger()
	{
	}

	void Logger::SetFileName( Trivet::String const & p_strPath, eLOG_TYPE p_eLogType )
	{
		if ( p_eLogType < eMessage || p_eLogType > eAll )
		{
			return;
		}

		LoggerStatics & l_statics = Statics();
		// Held until the file has been emptied, so no entry from another thread lands between the
		// path change and the truncation.
		Trivet::MultiThreading::ScopedLock l_lock( l_statics.s_mutex );

		if ( p_eLogType == eAll )
		{
			for ( Trivet::String & l_path : l_statics.s_logFilePath )
			{
				l_path = p_strPath;
			}
		}
		else
		{
			l_statics.s_logFilePath[p_eLogType] = p_strPath;
		}

		// Opening with "w" empties or creates the file; later entries open it with "a". For eAll
		// the three levels share this single file.
		if ( FILE * l_pFile = std::fopen( p_strPath.c_str(), "w" ) )
		{
			std::fclose( l_pFile );
		}
	}

	void Logger::LogMessage( char const * p_format, ... )
	{
		va_list l_args;
		va_start( l_args, p_format );
		_logFormat( eMessage, p_format, l_args );
		va_end( l_args );
	}

	void Logger::LogMessage( wchar_t const * p_format, ... )
	{
		va_list l_args;
		va_start( l_args, p_format );
		_logWideFormat( eMessage, p_format, l_args );
		va_end( l_args );
	}

	void Logger::LogMessage( std::string const & p_text )
	{
		// The text never passes through vsnprintf, so a "%" in it stays as it is and the 256-byte
		// limit does not apply.
		_logMessage( eMessage, p_text );
	}

	void Logger::LogMessage( std::wstring const & p_text )
	{
		_logMessage( eMessage, Trivet::String( p_text ) );
	}

	void Logger::LogWarning( char const * p_format, ... )
	{
		va_list l_args;
		va_start( l_args, p_format );
		_logFormat( eWarning, p_format, l_args );
		va_end( l_args );
	}

	void Logger::LogWarning( wchar_t const * p_format, ... )
	{
		va_list l_args;
		va_start( l_args, p_format );
		_logWideFormat( eWarning, p_format, l_args );
		va_end( l_args );
	}

	void Logger::LogWarning( std::string const & p_text )
	{
		_logMessage( eWarning, p_text );
	}

	void Logger::LogWarning( std::wstring const & p_text )
	{
		_logMessage( eWarning, Trivet::String( p_text ) );
	}

	void Logger::LogError( char const * p_format, ... )
	{
		va_list l_args;
		va_start( l_args, p_format );
		_logFormat( eError, p_format, l_args );
		va_end( l_args );
	}

	void Logger::LogError( wchar_t const * p_format, ... )
	{
		va_list l_args;
		va_start( l_args, p_format );
		_logWideFormat( eError, p_format, l_args );
		va_end( l_args );
	}

	void Logger::_logError( std::string const & p_text, bool p_bThrow )
	{
		_logMessage( eError, p_text );

		if ( p_bThrow )
		{
			// Thrown after _logMessage has returned, so the entry is already written and the lock
			// released.
			throw false;
		}
	}

	void Logger::_logError( std::wstring const & p_text, bool p_bThrow )
	{
		_logError( Trivet::String( p_text ), p_bThrow );
	}

	Logger & Logger::Log( eLOG_TYPE p_eLogType )
	{
		{
			Trivet::MultiThreading::ScopedLock l_lock( Statics().s_mutex );
			m_eCurrentLogType = p_eLogType;
		}
		return GetSingleton();
	}

	void Logger::_logFormat( int p_iLevel, char const * p_format, va_list p_args )
	{
		if ( !p_format || !IsLevel( p_iLevel ) )
		{
			return;
		}

		char l_buffer[256] = { 0 };
		locale_t const l_cLocale = CLocale();
		// uselocale changes the calling thread only. The "C" locale keeps the decimal point a "."
		// whatever the program's locale is; the previous one must be put back before returning.
		locale_t const l_previous = l_cLocale ? uselocale( l_cLocale ) : locale_t( 0 );
		int const l_result = vsnprintf( l_buffer, sizeof( l_buffer ), p_format, p_args );

		if ( l_previous )
		{
			uselocale( l_previous );
		}

		// A negative result is a formatting error, for instance a "%ls" character that the "C"
		// locale cannot encode; the entry is dropped. A result above 255 only means the text was
		// cut.
		if ( l_result >= 0 )
		{
			_logMessage( p_iLevel, Trivet::String( l_buffer ) );
		}
	}

	void Logger::_logWideFormat( int p_iLevel, wchar_t const * p_format, va_list p_args )
	{
		// Tested here because the pointer is converted to a String before _logFormat could check
		// it.
		if ( !p_format )
		{
			return;
		}

		Trivet::String const l_format( p_format );
		_logFormat( p_iLevel, l_format.c_str(), p_args );
	}

	void Logger::_logMessage( int p_iLevel, Trivet::String const & p_text )
	{
		if ( !IsLevel( p_iLevel ) )
		{
			return;
		}

		LoggerStatics & l_statics = Statics();
		Trivet::MultiThreading::ScopedLock l_lock( l_statics.s_mutex );
		FILE * l_pFile = std::fopen( l_statics.s_logFilePath[p_iLevel].c_str(), "a" );

		if ( !l_pFile )
		{
			return;
		}

		std::time_t const l_now = std::chrono::system_clock::to_time_t( std::chrono::system_clock::now() );
		std::tm l_tm{};
		// The reentrant form fills our own struct instead of the static buffer that localtime
		// shares.
		localtime_r( &l_now, &l_tm );
		char l_stamp[64] = { 0 };
		// tm_year counts from 1900 and tm_mon from 0, so 100 and 0 print as "2000-01".
		std::snprintf( l_stamp, sizeof( l_stamp ), "%04d-%02d-%02d - %02d:%02d:%02ds - "
			, l_tm.tm_year + 1900, l_tm.tm_mon + 1, l_tm.tm_mday
			, l_tm.tm_hour, l_tm.tm_min, l_tm.tm_sec );

		std::string l_line( l_stamp );
		l_line += l_statics.s_strHeaders[p_iLevel];
		l_line += p_text;
		l_line += '\n';
		std::fwrite( l_line.data(), 1, l_line.size(), l_pFile );
		std::fclose( l_pFile );
	}
}
