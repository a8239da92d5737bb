/*
 * Loads a shared library through the POSIX loader and looks up symbols in it, holding at most one
 * library at a time. Failures are reported by a null or false result, with the text kept in
 * m_strLastError.
 */
#include "trivetutils/DynamicLibrary.h"

#include <dlfcn.h>

namespace Trivet
{
	namespace Utils
	{
		namespace
		{
			//! The loader's pending error text, or the fallback when it has none.
			String TakeLoaderError( char const * p_szFallback )
			{
				// dlerror clears the pending error as it returns it, so it is called once and its
				// result kept.
				char const * l_szError = dlerror();
				return String( l_szError ? l_szError : p_szFallback );
			}
		}

		DynamicLibrary::DynamicLibrary()
			: m_pLibrary( nullptr )
		{
		}

		DynamicLibrary::~DynamicLibrary()
		{
			Close();
		}

		bool DynamicLibrary::Open( String const & p_strPath )
		{
			return Open( p_strPath.c_str() );
		}

		bool DynamicLibrary::Open( char const * p_szPath )
		{
			// The former library goes first, so even a failed Open leaves none open, and pointers
			// obtained from the old one must no longer be used.
			Close();

			// An empty path would give the main program's handle.
			if ( !p_szPath || !*p_szPath )
			{
				m_strLastError = "Cannot open a library without a path";
			}
			else
			{
				// Discards an older error, so that the text read after a failure belongs to this
				// call.
				dlerror();
				// RTLD_NOW makes unresolved symbols fail here rather than at their first use.
				m_pLibrary = dlopen( p_szPath, RTLD_NOW | RTLD_LOCAL );

				if ( !m_pLibrary )
				{
					m_strLastError = TakeLoaderError( "Cannot open the library" );

					// The path is added only if the loader's text does not already name it.
					if ( m_strLastError.find( p_szPath ) == String::npos )
					{
						m_strLastError = String( p_szPath ) + ": " + m_strLastError;
					}
				}
			}

			return m_pLibrary != nullptr;
		}

		void * DynamicLibrary::GetFunction( String const & p_strName )const
		{
			void * l_pReturn = nullptr;

			if ( m_pLibrary )
			{
				dlerror();
				l_pReturn = dlsym( m_pLibrary, p_strName.c_str() );

				if ( !l_pReturn )
				{
					m_strLastError = TakeLoaderError( "Symbol not found" );
				}
			}
			else
			{
				m_strLastError = "No library is open";
			}

			return l_pReturn;
		}

		void DynamicLibrary::Close()
		{
			if ( m_pLibrary )
			{
				dlerror();

				if ( dlclose( m_pLibrary ) != 0 )
				{
					m_strLastError = TakeLoaderError( "Cannot close the library" );
				}

				// The handle is dropped even if dlclose failed, so it is never closed twice.
				m_pLibrary = nullptr;
			}
		}
	}
}
