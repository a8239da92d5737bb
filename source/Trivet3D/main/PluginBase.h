#pragma once

#include "Trivet3D/main/Version.h"

#include "trivetutils/DynamicLibrary.h"
#include "trivetutils/MemoryTraced.h"
#include "trivetutils/String.h"

#include <memory>

namespace Trivet3D
{
	//! A loaded plug-in library with its entry points; destroying it closes the library.
	/*!
	Every plug-in exports "GetRequiredVersion"; each kind adds one entry point of its own. A constructor that
	cannot load the library or find an entry point logs the error and throws (a bool, as Logger::LogError
	does). Objects a plug-in created must be released before its plug-in object; as a safeguard, a fully
	bound library stays mapped once loaded.
	*/
	class PluginBase : public MemoryTraced< PluginBase >
	{
	public:
		typedef enum : int
		{
			eRenderSystem = 0,
			eImporter = 1,
			eDivider = 2,
		} eTYPE;

		typedef void ( * GetRequiredVersionFunction )( Version * p_pVersion );

	public:
		virtual ~PluginBase() = 0;
		PluginBase( PluginBase const & ) = delete;
		PluginBase & operator=( PluginBase const & ) = delete;

		//! Fills the version of the engine the plug-in was built for; does nothing without the entry point.
		void GetRequiredVersion( Version & p_version )const;

		eTYPE const & GetType()const { return m_eType; }
		//! The file the library was loaded from, as given.
		Trivet::String const & GetFileName()const { return m_strFileName; }

	protected:
		//! Logs "Plugin name [<file>]", loads the library and binds "GetRequiredVersion".
		explicit PluginBase( Trivet::String const & p_strFileName );

		//! Binds an entry point; when it is missing, logs the message followed by the loader's text and throws.
		template< typename FuncT >
		void _bind( char const * p_szName, FuncT & p_pfnFunction, char const * p_szMessage )
		{
			if ( !m_pLibrary->GetFunction( p_szName, p_pfnFunction ) )
			{
				_fail( p_szMessage );
			}
		}

		//! Keeps the library mapped after it is closed, so that objects it created cannot outlive its code.
		void _keepLoaded();

	private:
		[[noreturn]] void _fail( char const * p_szMessage );

	protected:
		GetRequiredVersionFunction m_pfnGetRequiredVersion;
		std::unique_ptr< Trivet::Utils::DynamicLibrary > m_pLibrary;
		eTYPE m_eType;
		Trivet::String m_strFileName;
	};

	typedef std::shared_ptr< PluginBase > PluginBasePtr;
}
