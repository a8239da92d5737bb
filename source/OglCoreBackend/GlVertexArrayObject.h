#pragma once

#include <cstdint>

namespace Trivet3D
{
	//! One OpenGL vertex array object of the current context.
	class GlVertexArrayObject
	{
	public:
		static constexpr uint32_t NoName = 0xFFFFFFFFu;

	public:
		GlVertexArrayObject();
		~GlVertexArrayObject();
		GlVertexArrayObject( GlVertexArrayObject const & ) = delete;
		GlVertexArrayObject & operator=( GlVertexArrayObject const & ) = delete;

		//! Makes one when there is none.
		void Create();
		void Delete();
		void Bind();
		static void Unbind();

		uint32_t GetName()const { return m_uiName; }

	private:
		uint32_t m_uiName;
	};
}
