#pragma once

#include "GlCommon/GlBufferBase.h"

#include "trivetutils/String.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Trivet3D
{
	class ShaderProgramBase;

	//! One named vertex attribute of a GLSL program: element type, components, offset and stride in the
	//! bound array buffer, and its location once looked up.
	/*!
	The program is held by weak reference; one that is gone counts as unbound. Only a GLSL program of the
	OpenGL layer (GlShaderProgram) is looked into: another kind leaves the attribute not found. Integer
	attributes are fed with glVertexAttribIPointer, so an `in int` receives the integers themselves; bool
	values go up as unsigned bytes.
	*/
	class GlAttribsBase : public GlBufferBase
	{
	public:
		GlAttribsBase( Trivet::String const & p_strName, uint32_t p_uiGlType, int p_iComponents );
		~GlAttribsBase()override;

		//! Keeps a weak reference to the program; the location is not changed.
		virtual void SetShader( std::shared_ptr< ShaderProgramBase > p_pProgram );
		//! Forgets the location and the program.
		virtual void CleanupProgram();
		//! Looks the name up in the bound, linked program while shaders are in use; without shaders it
		//! answers true and looks nothing up.
		virtual bool Initialise();
		virtual void Activate( bool p_bNormalise );
		virtual void Deactivate();

		Trivet::String const & GetName()const { return m_strName; }
		uint32_t GetGlType()const { return m_uiGlType; }
		int GetLocation()const { return m_iLocation; }
		int GetComponents()const { return m_iComponents; }
		std::size_t GetOffset()const { return m_uiOffset; }
		int GetStride()const { return m_iStride; }
		void SetOffset( std::size_t p_uiOffset ) { m_uiOffset = p_uiOffset; }
		void SetStride( int p_iStride ) { m_iStride = p_iStride; }
		std::shared_ptr< ShaderProgramBase > GetShader()const { return m_pProgram.lock(); }

	protected:
		uint32_t m_uiGlType;
		std::weak_ptr< ShaderProgramBase > m_pProgram;
		Trivet::String m_strName;
		int m_iLocation;
		int m_iComponents;
		std::size_t m_uiOffset;
		int m_iStride;
	};
}
