#pragma once

#include "GlCommon/GlBufferStorage.h"
#include "GlCommon/GlEnum.h"
#include "GlCommon/GlVertexAttribs.h"

#include "Trivet3D/render_system/BufferManager.h"
#include "Trivet3D/render_system/VertexAttribsBuffer.h"

namespace Trivet3D
{
	//! A GL_ARRAY_BUFFER of its own holding one attribute's values of T, tightly packed.
	/*!
	The object's byte size is the filled count times the size of T, whatever N is. Initialise makes the
	object only when the attribute is found in the bound program (or shaders are off); SetShader with
	another program looks the attribute up again in it and rebuilds the object. Initialise again on a
	buffer that holds an object replaces it. Lock takes a byte range (count 0: to the end).
	*/
	template< typename T, uint32_t N >
	class GlVertexAttribsBuffer : public VertexAttribsBuffer< T >, public GlVertexAttribs< T, N >
	{
	public:
		explicit GlVertexAttribsBuffer( Trivet::String const & p_strName )
			: VertexAttribsBuffer< T >()
			, GlVertexAttribs< T, N >( p_strName )
			, m_storage( GL_ARRAY_BUFFER )
		{
		}

		GlVertexAttribsBuffer( GlVertexAttribsBuffer const & ) = delete;
		GlVertexAttribsBuffer & operator=( GlVertexAttribsBuffer const & ) = delete;

		~GlVertexAttribsBuffer()override
		{
			// No call back into the manager, which may be the one destroying the buffer (at exit).
			this->m_bAssigned = false;
			Trivet::Resources::Buffer< T >::Cleanup();
			_deleteBuffer();
			GlAttribsBase::CleanupProgram();
		}

		void Cleanup()override
		{
			Trivet::Resources::Buffer< T >::Cleanup();
			_deleteBuffer();
			GlAttribsBase::CleanupProgram();
		}

		void Initialise( eBUFFER_MODE p_eMode )override
		{
			if ( GlAttribsBase::Initialise() )
			{
				_generateBuffer( p_eMode );
			}
		}

		void * Lock( unsigned int p_uiOffset, unsigned int p_uiCount, unsigned int p_uiFlags )override
		{
			return m_storage.Lock( p_uiOffset, p_uiCount, p_uiFlags, "GlVertexAttribsBuffer" );
		}

		void Unlock()override
		{
			m_storage.Unlock();
		}

		void Activate()override
		{
			if ( this->m_bAssigned )
			{
				_bindBuffer();

				if ( this->m_iLocation != -1 )
				{
					GlAttribsBase::Activate( false );
				}
			}
		}

		//! The array buffer stays bound.
		void Deactivate()override
		{
			if ( this->m_bAssigned && this->m_iLocation != -1 )
			{
				GlAttribsBase::Deactivate();
			}
		}

		//! Binds the attribute to another program (or none): the object is rebuilt with GL_STATIC_DRAW.
		void SetShader( std::shared_ptr< ShaderProgramBase > p_pProgram )override
		{
			std::shared_ptr< ShaderProgramBase > l_pBound = this->m_pProgram.lock();
			bool l_bChanged = l_pBound ? l_pBound != p_pProgram : bool( p_pProgram );

			if ( l_bChanged )
			{
				GlAttribsBase::CleanupProgram();
				_deleteBuffer();
				GlAttribsBase::SetShader( p_pProgram );
				Initialise( eBufferStatic );
			}
		}

		uint32_t GetGlName()const { return m_storage.GetName(); }

	protected:
		virtual void _deleteBuffer()
		{
			if ( this->m_bAssigned )
			{
				BufferManager::UnassignBuffer( static_cast< Buffer3D< T > * >( this ), m_storage.GetName() );
			}

			m_storage.Delete();
			this->m_bAssigned = false;
		}

		virtual void _generateBuffer( eBUFFER_MODE p_eMode )
		{
			_deleteBuffer();
			this->m_bAssigned = m_storage.Generate( this->m_buffer, std::size_t( this->m_uiFilled ) * sizeof( T ), GlEnum::GetBufferUsage( p_eMode ) );

			if ( this->m_bAssigned )
			{
				BufferManager::AssignBuffer( static_cast< Buffer3D< T > * >( this ), m_storage.GetName() );
			}
		}

		virtual void _bindBuffer()
		{
			m_storage.Bind();
		}

		virtual void _unbindBuffer()
		{
		}

	protected:
		GlBufferStorage m_storage;
	};
}
