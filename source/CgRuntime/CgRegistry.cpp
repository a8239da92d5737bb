/*
 * Owns the context, program and parameter records and keeps a set of the live ones of each kind. A
 * handle is checked by looking its pointer up in the set, so a stale one is never dereferenced for
 * the check. Destroying a context destroys its programs, and each program its parameters. The
 * methods lock one recursive mutex, so a caller already holding it can still use them.
 */
#include "CgRuntime/CgRegistry.h"

#include "CgRuntime/CgGlState.h"

namespace Trivet
{
	namespace Cg
	{
		CgRegistry & CgRegistry::Get()
		{
			static CgRegistry s_registry;
			return s_registry;
		}

		CgRegistry::~CgRegistry()
		{
			// Contexts the host never destroyed; no GL context is current any more at exit.
			while ( !m_setContexts.empty() )
			{
				CGcontext l_context = *m_setContexts.begin();

				for ( CGprogram l_program : l_context->m_setPrograms )
				{
					// Marked as not loaded, the program passes through CgGlState's Unload without
					// a GL call.
					l_program->m_uiGlProgram = 0;
					l_program->m_bLoaded = false;
					// Another layer's objects may be gone before the runtime at exit: they are left as they are.
					static_cast< void >( l_program->m_pLayer.release() );
				}

				DestroyContext( l_context );
			}
		}

		CGcontext CgRegistry::CreateContext()
		{
			std::lock_guard< std::recursive_mutex > l_lock( m_mutex );
			CGcontext l_context = new CgContextRecord;
			m_setContexts.insert( l_context );
			return l_context;
		}

		bool CgRegistry::DestroyContext( CGcontext p_context )
		{
			std::lock_guard< std::recursive_mutex > l_lock( m_mutex );

			// The erase is both the handle check and the removal: a second destroy of the same
			// handle finds nothing and returns false.
			if ( m_setContexts.erase( p_context ) == 0 )
			{
				return false;
			}

			// _destroyProgram takes the program out of this set, which ends the loop and would
			// invalidate an iterator kept across the call.
			while ( !p_context->m_setPrograms.empty() )
			{
				_destroyProgram( *p_context->m_setPrograms.begin() );
			}

			delete p_context;
			return true;
		}

		CGprogram CgRegistry::AddProgram( CGcontext p_context, CGprofile p_eProfile, Trivet::Shader::TranslatedShader && p_shader )
		{
			std::lock_guard< std::recursive_mutex > l_lock( m_mutex );

			if ( m_setContexts.count( p_context ) == 0 )
			{
				return nullptr;
			}

			CGprogram l_program = new CgProgramRecord;
			l_program->m_pContext = p_context;
			l_program->m_eProfile = p_eProfile;
			// Moved in before the loop, which reads the uniforms from the program's own copy.
			l_program->m_shader = std::move( p_shader );

			for ( auto const & l_uniform : l_program->m_shader.m_arrayUniforms )
			{
				// The first uniform of a name wins; a second record would replace it in the map,
				// and the first would never be deleted.
				if ( l_program->m_mapParameters.count( l_uniform.m_strName ) )
				{
					continue;
				}

				CGparameter l_parameter = new CgParameterRecord;
				l_parameter->m_pProgram = l_program;
				l_parameter->m_info = l_uniform;
				// A size of 0 means no array and counts as one element. A 4 × 4 matrix array of 3
				// gets 16 × 3 = 48 zeros.
				size_t l_uiElements = std::max( 1u, l_uniform.m_uiArraySize );
				l_parameter->m_arrayValues.assign( l_uniform.m_uiRows * l_uniform.m_uiColumns * l_uiElements, 0.0 );
				l_program->m_mapParameters[l_uniform.m_strName] = l_parameter;
				m_setParameters.insert( l_parameter );
			}

			p_context->m_setPrograms.insert( l_program );
			m_setPrograms.insert( l_program );
			return l_program;
		}

		bool CgRegistry::DestroyProgram( CGprogram p_program )
		{
			std::lock_guard< std::recursive_mutex > l_lock( m_mutex );

			if ( m_setPrograms.count( p_program ) == 0 )
			{
				return false;
			}

			_destroyProgram( p_program );
			return true;
		}

		bool CgRegistry::IsContext( CGcontext p_context )const
		{
			std::lock_guard< std::recursive_mutex > l_lock( m_mutex );
			return m_setContexts.count( p_context ) != 0;
		}

		bool CgRegistry::IsProgram( CGprogram p_program )const
		{
			std::lock_guard< std::recursive_mutex > l_lock( m_mutex );
			return m_setPrograms.count( p_program ) != 0;
		}

		bool CgRegistry::IsParameter( CGparameter p_parameter )const
		{
			std::lock_guard< std::recursive_mutex > l_lock( m_mutex );
			return m_setParameters.count( p_parameter ) != 0;
		}

		CGparameter CgRegistry::GetNamedParameter( CGprogram p_program, std::string const & p_strName )const
		{
			std::lock_guard< std::recursive_mutex > l_lock( m_mutex );

			if ( m_setPrograms.count( p_program ) == 0 )
			{
				return nullptr;
			}

			auto l_it = p_program->m_mapParameters.find( p_strName );
			// An unknown name gives null, like a handle that is not live.
			return l_it == p_program->m_mapParameters.end() ? nullptr : l_it->second;
		}

		void CgRegistry::_destroyProgram( CGprogram p_program )
		{
			// Comes first because Forget still walks the parameter records and compares the
			// program's pointer with the bound ones.
			CgGlState::Get().Forget( p_program );
			p_program->m_pLayer.reset();

			for ( auto const & l_parameter : p_program->m_mapParameters )
			{
				// Taken out of the live set before the delete, so IsParameter refuses handles the
				// host still keeps.
				m_setParameters.erase( l_parameter.second );
				delete l_parameter.second;
			}

			if ( p_program->m_pContext )
			{
				p_program->m_pContext->m_setPrograms.erase( p_program );
			}

			m_setPrograms.erase( p_program );
			delete p_program;
		}
	}
}
