#pragma once

#include "GlCommon/GlAttribsBase.h"
#include "GlCommon/GlVertexBuffer.h"
#include "GlCommon/GlVertexBufferObject.h"

#include <memory>
#include <vector>

namespace Trivet3D
{
	class ShaderProgramBase;

	//! A vertex buffer on a GL_ARRAY_BUFFER object, fed to the fixed-function client arrays or, once a GLSL
	//! program is bound with SetShader, to that program's attributes "vertex", "normal", "tangent" and
	//! "texture" (the colour has no attribute).
	/*!
	Initialise again on a buffer that holds an object replaces it. Lock takes a byte range (count 0: to
	the end), checked against the object's size.
	*/
	class GlVboVertexBuffer : public GlVertexBuffer, public GlVertexBufferObject< float >
	{
	public:
		typedef std::shared_ptr< GlAttribsBase > GlAttribsPtr;
		typedef std::vector< GlAttribsPtr > GlAttribsPtrArray;

	public:
		GlVboVertexBuffer( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount );
		GlVboVertexBuffer( GlVboVertexBuffer const & ) = delete;
		GlVboVertexBuffer & operator=( GlVboVertexBuffer const & ) = delete;
		~GlVboVertexBuffer()override;

		//! Empties the data, forgets the attribute locations and releases the object.
		void Cleanup()override;
		void Initialise( eBUFFER_MODE p_eMode )override;
		void * Lock( unsigned int p_uiOffset, unsigned int p_uiCount, unsigned int p_uiFlags )override;
		void Unlock()override;
		void Activate()override;
		void Deactivate()override;
		//! Binds the attributes to another program (or none): the object is rebuilt with GL_DYNAMIC_DRAW.
		virtual void SetShader( std::shared_ptr< ShaderProgramBase > p_pProgram );
		//! Releases the object and forgets the locations, keeping the data.
		virtual void CleanupBuffer();

		GlAttribsPtrArray const & GetAttribs()const { return m_arrayAttribs; }
		uint32_t GetLocatedCount()const { return m_uiLocated; }

	protected:
		virtual void _cleanupAttribs();
		virtual bool _initialiseAttribs();
		virtual void _activateAttribs();
		virtual void _deactivateAttribs();
		void _deleteBuffer()override;
		void _activateArrays()override;

	private:
		bool _hasProgram()const { return !m_pProgram.expired(); }

	protected:
		GlAttribsPtrArray m_arrayAttribs;
		uint32_t m_uiLocated;
		std::weak_ptr< ShaderProgramBase > m_pProgram;
	};
}
