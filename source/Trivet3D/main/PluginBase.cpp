/*
 * Loads a plug-in library and binds the version entry point while the object is being constructed.
 * Any failure goes through Logger::LogError, which throws, so no half-bound object exists.
 * GetRequiredVersion then calls through the bound pointer.
 */
#include "Trivet3D/main/PluginBase.h"

#include "Trivet3D/main/Logger.h"

#include <dlfcn.h>

namespace Trivet3D
{
	PluginBase::PluginBase( Trivet::String const & p_strFileName )
		: m_pfnGetRequiredVersion( nullptr )
		, m_pLibrary( std::make_unique< Trivet::Utils::DynamicLibrary >() )
		, m_eType( eRenderSystem )
		, m_strFileName( p_strFileName )
	{
		Logger::LogMessage( "Plugin name [%s]", p_strFileName.c_str() );

		if ( !m_pLibrary->Open( p_strFileName ) )
		{
			Logger::LogError( Trivet::String( "Error encountered while loading plugin [" ) + p_strFileName + "] : " + m_pLibrary->LastError(), true );
		}

		_bind( "GetRequiredVersion", m_pfnGetRequiredVersion, "Error encountered while loading plugin version function : " );
	}

	// The destructor is pure virtual but still needs this body, because every derived destructor
	// calls it.
	PluginBase::~PluginBase()
	{
	}

	void PluginBase::GetRequiredVersion( Version & p_version )const
	{
		if ( m_pfnGetRequiredVersion )
		{
			m_pfnGetRequiredVersion( &p_version );
		}
	}

	void PluginBase::_keepLoaded()
	{
		// Opening the loaded library again with RTLD_NODELETE marks it as never to be unmapped.
		if ( void * l_pHandle = dlopen( m_strFileName.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE ) )
		{
			// Gives back the reference the second dlopen added; the no-delete mark stays.
			dlclose( l_pHandle );
		}
	}

	void PluginBase::_fail( char const * p_szMessage )
	{
		Logger::LogError( Trivet::String( p_szMessage ) + m_pLibrary->LastError(), true );
		// LogError with the flag set has thrown already.
		throw false;
	}
}
